#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace zeltivor::speech {

// A connection to the desktop's speech service, speech-dispatcher: at SPEECHD_ADDRESS when that
// is set, otherwise at the user's usual socket, where the service is started on demand.
class SpeechDispatcher {
 public:
  // Connects. Without a speech service, writes one line to `diagnostics` and returns null.
  static std::unique_ptr<SpeechDispatcher> open(std::ostream& diagnostics);
  ~SpeechDispatcher();
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  // Says the text at once, cutting short whatever this program still had being said.
  void say(const std::string& text);

 private:
  struct Connection;
  explicit SpeechDispatcher(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> connection_;
};

}  // namespace zeltivor::speech
