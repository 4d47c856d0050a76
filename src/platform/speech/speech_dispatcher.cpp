#include "platform/speech/speech_dispatcher.h"

#include <libspeechd.h>

#include <cstdlib>

namespace zeltivor::speech {

namespace {

// libspeechd's reasons run over several sentences and lines; the first says what went wrong.
std::string firstSentence(const char* reason) {
  if (reason == nullptr) return "speech-dispatcher cannot be reached";
  std::string text = reason;
  if (text.starts_with("Error: ")) text.erase(0, 7);
  text = text.substr(0, text.find(". "));
  if (const auto end = text.find_last_not_of(". \n"); end != std::string::npos) text.erase(end + 1);
  for (char& character : text) {
    if (character == '\n') character = ' ';
  }
  return text;
}

}  // namespace

struct SpeechDispatcher::Connection {
  SPDConnection* handle;
};

std::unique_ptr<SpeechDispatcher> SpeechDispatcher::open(std::ostream& diagnostics) {
  char* error = nullptr;
  // A service at an address of its own is used as it is; the usual one is started on demand.
  const int startOnDemand = std::getenv("SPEECHD_ADDRESS") == nullptr ? 1 : 0;
  SPDConnection* handle = spd_open2("zeltivor", "announcements", nullptr, SPD_MODE_SINGLE, nullptr,
                                    startOnDemand, &error);
  if (handle == nullptr) {
    diagnostics << "zeltivor: no speech service (" << firstSentence(error)
                << "); playing silently\n";
    std::free(error);
    return nullptr;
  }
  return std::unique_ptr<SpeechDispatcher>(
      new SpeechDispatcher(std::make_unique<Connection>(Connection{handle})));
}

SpeechDispatcher::SpeechDispatcher(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

SpeechDispatcher::~SpeechDispatcher() {
  spd_close(connection_->handle);
}

void SpeechDispatcher::say(const std::string& text) {
  spd_cancel(connection_->handle);
  spd_say(connection_->handle, SPD_TEXT, text.c_str());
}

}  // namespace zeltivor::speech
