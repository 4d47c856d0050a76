#include "platform/audio/alsa_playback.h"

#include <dlfcn.h>

#include <cstdlib>

#include "shown_argument.h"

namespace zeltivor {

namespace {

// ALSA's own declarations, as in <alsa/asoundlib.h>: SDL loads ALSA only through dlopen, and so
// does this, so that the game never needs the library to start.
using AlsaPcm = void*;
using OpenPcm = int (*)(AlsaPcm* pcm, const char* name, int stream, int mode);
using ClosePcm = int (*)(AlsaPcm pcm);
using DescribeError = const char* (*)(int error);
constexpr int PlaybackStream = 0;  // SND_PCM_STREAM_PLAYBACK
constexpr int NonBlocking = 1;     // SND_PCM_NONBLOCK: a busy device answers at once

}  // namespace

std::optional<std::string> alsaPlaybackRefusal() {
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return std::nullopt;
  const auto open = reinterpret_cast<OpenPcm>(dlsym(alsa, "snd_pcm_open"));
  const auto close = reinterpret_cast<ClosePcm>(dlsym(alsa, "snd_pcm_close"));
  const auto describe = reinterpret_cast<DescribeError>(dlsym(alsa, "snd_strerror"));
  if (open == nullptr || close == nullptr || describe == nullptr) return std::nullopt;
  const char* const chosen = std::getenv("AUDIODEV");
  const char* const name = chosen != nullptr ? chosen : "default";
  AlsaPcm pcm = nullptr;
  const int error = open(&pcm, name, PlaybackStream, NonBlocking);
  if (error == 0) {
    close(pcm);
    return std::nullopt;
  }
  return "ALSA cannot open " + shownArgument(name) + ": " + describe(error);
}

}  // namespace zeltivor
