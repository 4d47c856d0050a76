#include "platform/audio/alsa_messages.h"

#include <dlfcn.h>

namespace zeltivor {

namespace {

// The signature of ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...) {}

}  // namespace

void silenceAlsaMessages() {
  // SDL reaches ALSA only through dlopen, so its error handler can be set only this way; the
  // library stays loaded so that SDL's dlopen finds it with the handler in place.
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  const auto setHandler =
      reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(ignoreAlsaMessage);
}

}  // namespace zeltivor
