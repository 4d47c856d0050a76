#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace zeltivor::speech {

// A connection to the desktop's speech service, speech-dispatcher: at SPEECHD_ADDRESS when that
// is set, otherwise at the user's usual socket, where the service is started on demand. The
// connection lives on a thread of its own, so that a slow, stalled or vanished service never
// holds the game.
class SpeechDispatcher {
 public:
  // Connects. Without a speech service, writes one line to `diagnostics` and returns null. A
  // service that takes longer than a moment to answer is not waited for: the game starts, and
  // what it says reaches the service once the connection is made.
  static std::unique_ptr<SpeechDispatcher> open(std::ostream& diagnostics);
  // For a program that ends by itself: waits until every announcement handed over has reached
  // the service, so that the last words are heard although the program is gone. Each step (the
  // connection, each announcement still to send) has a bound of its own that a working service
  // meets many times over; a service that misses it is given up, and said to be lost.
  void finishSaying();
  // Sends what is still unsent, but waits for the service only a moment: after finishSaying,
  // or for a program stopped by a signal, which ends at once.
  ~SpeechDispatcher();
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  // Hands the text over without waiting, to be said after everything handed over before it, and
  // whole. Once the service has gone, says so once on diagnostics and speaks no more.
  void say(const std::string& text);
  // Stops what this program has being said and drops what the service has not been sent yet:
  // for a key the player typed, which makes it old news.
  void stopSaying();

 private:
  struct Channel;
  SpeechDispatcher(std::shared_ptr<Channel> channel, std::thread speaker,
                   std::ostream& diagnostics);
  void tellFailure();

  std::shared_ptr<Channel> channel_;
  std::thread speaker_;
  std::ostream& diagnostics_;
  bool failureTold_ = false;
  bool finished_ = false;
};

}  // namespace zeltivor::speech
