#include "platform/speech/speech_dispatcher.h"

#include <libspeechd.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "shown_argument.h"

namespace zeltivor::speech {

namespace {

// How long the game waits for the service when it starts, and when a signal ends it: a service
// on this machine answers in a few milliseconds, and one that does not is not waited for.
constexpr std::chrono::milliseconds ServiceWait{200};
// How long a program that ends by itself gives each step still to come (the connection, an
// announcement): a working service takes milliseconds, and a busy machine's far less than this.
constexpr std::chrono::seconds StepWait{2};

// libspeechd's reasons run over several sentences and lines; the first says what went wrong. It
// may quote the service's address from the environment, so it is shown as a terminal can show it.
std::string firstSentence(const char* reason) {
  if (reason == nullptr) return "speech-dispatcher cannot be reached";
  std::string text = reason;
  if (text.starts_with("Error: ")) text.erase(0, 7);
  text = text.substr(0, text.find(". "));
  if (const auto end = text.find_last_not_of(". \n"); end != std::string::npos) text.erase(end + 1);
  for (char& character : text) {
    if (character == '\n') character = ' ';
  }
  return shownText(text);
}

// A service that goes away while libspeechd writes to it would end the process with SIGPIPE.
// Blocked on the one thread that talks to it, the signal stays pending there, the write fails
// instead, and the rest of the program keeps SIGPIPE as it was (a closed standard output).
void blockBrokenPipeOnThisThread() {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
}

enum class FailedWhile { Connecting, Playing, Ending };

struct Failure {
  FailedWhile when;
  std::string reason;
};

}  // namespace

// What the game and the thread that talks to the service hand each other. Shared, so that a
// thread left waiting on a stalled service at exit still has it.
struct SpeechDispatcher::Channel {
  std::mutex mutex;
  std::condition_variable changed;
  bool closing = false;
  bool ended = false;
  // The steps the thread has made: the connection, then each request the service took.
  int steps = 0;
  // Whether the thread is still trying to connect.
  bool connecting() const { return steps == 0 && !ended; }
  // Comes before every text in `unsent`: those before it were dropped.
  bool stopWanted = false;
  std::deque<std::string> unsent;
  std::optional<Failure> failure;

  static void speakUntilClosed(const std::shared_ptr<Channel>& channel);

 private:
  // A text to say, or nothing for a stop.
  using Request = std::optional<std::string>;
  void stepped();
  // Waits for a request to send; none once the game is closing and everything is sent.
  std::optional<Request> nextRequest();
  void end(std::optional<Failure> why);
};

void SpeechDispatcher::Channel::speakUntilClosed(const std::shared_ptr<Channel>& channel) {
  blockBrokenPipeOnThisThread();
  char* error = nullptr;
  // A service at an address of its own is used as it is; the usual one is started on demand.
  const int startOnDemand = std::getenv("SPEECHD_ADDRESS") == nullptr ? 1 : 0;
  SPDConnection* const connection = spd_open2("zeltivor", "announcements", nullptr, SPD_MODE_SINGLE,
                                              nullptr, startOnDemand, &error);
  if (connection == nullptr) {
    channel->end(Failure{FailedWhile::Connecting, firstSentence(error)});
    std::free(error);
    return;
  }
  channel->stepped();
  std::optional<Failure> lost;
  while (const std::optional<Request> request = channel->nextRequest()) {
    // Said at the text priority, which the service queues behind this program's earlier texts.
    const bool taken = *request ? spd_say(connection, SPD_TEXT, (*request)->c_str()) >= 0
                                : spd_cancel(connection) == 0;
    if (!taken) {
      lost = Failure{FailedWhile::Playing, "speech-dispatcher stopped taking announcements"};
      break;
    }
    channel->stepped();
  }
  spd_close(connection);
  channel->end(std::move(lost));
}

void SpeechDispatcher::Channel::stepped() {
  const std::lock_guard lock(mutex);
  ++steps;
  changed.notify_all();
}

auto SpeechDispatcher::Channel::nextRequest() -> std::optional<Request> {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return stopWanted || !unsent.empty() || closing; });
  if (std::exchange(stopWanted, false)) return Request{};
  if (unsent.empty()) return std::nullopt;
  Request text = std::move(unsent.front());
  unsent.pop_front();
  return text;
}

void SpeechDispatcher::Channel::end(std::optional<Failure> why) {
  const std::lock_guard lock(mutex);
  ended = true;
  unsent.clear();
  failure = std::move(why);
  changed.notify_all();
}

std::unique_ptr<SpeechDispatcher> SpeechDispatcher::open(std::ostream& diagnostics) {
  auto channel = std::make_shared<Channel>();
  std::thread speaker(&Channel::speakUntilClosed, channel);
  auto dispatcher = std::unique_ptr<SpeechDispatcher>(
      new SpeechDispatcher(channel, std::move(speaker), diagnostics));
  bool refused = false;
  {
    std::unique_lock lock(channel->mutex);
    channel->changed.wait_for(lock, ServiceWait, [&channel] { return !channel->connecting(); });
    refused = channel->ended && channel->failure;
  }
  if (!refused) return dispatcher;
  // Said now, before any front end takes the terminal.
  dispatcher->tellFailure();
  return nullptr;
}

SpeechDispatcher::SpeechDispatcher(std::shared_ptr<Channel> channel, std::thread speaker,
                                   std::ostream& diagnostics)
    : channel_(std::move(channel)), speaker_(std::move(speaker)), diagnostics_(diagnostics) {}

void SpeechDispatcher::finishSaying() {
  {
    std::unique_lock lock(channel_->mutex);
    channel_->closing = true;
    channel_->changed.notify_all();
    while (!channel_->ended) {
      const int stepsSoFar = channel_->steps;
      const bool stepped = channel_->changed.wait_for(lock, StepWait, [this, stepsSoFar] {
        return channel_->ended || channel_->steps != stepsSoFar;
      });
      if (!stepped) {
        channel_->failure =
            Failure{FailedWhile::Ending, "speech-dispatcher did not answer for " +
                                             std::to_string(StepWait.count()) + " s"};
        break;
      }
    }
  }
  finished_ = true;
  tellFailure();
}

SpeechDispatcher::~SpeechDispatcher() {
  bool ended = false;
  {
    std::unique_lock lock(channel_->mutex);
    channel_->closing = true;
    channel_->changed.notify_all();
    // After finishSaying, the service has had all the time it gets.
    const auto wait = finished_ ? std::chrono::milliseconds{0} : ServiceWait;
    ended = channel_->changed.wait_for(lock, wait, [this] { return channel_->ended; });
  }
  // A thread still waiting on a stalled service has all it needs and ends with the process.
  if (ended) {
    speaker_.join();
  } else {
    speaker_.detach();
  }
  tellFailure();
}

void SpeechDispatcher::say(const std::string& text) {
  {
    const std::lock_guard lock(channel_->mutex);
    if (!channel_->failure) {
      channel_->unsent.push_back(text);
      channel_->changed.notify_all();
      return;
    }
  }
  tellFailure();
}

void SpeechDispatcher::stopSaying() {
  const std::lock_guard lock(channel_->mutex);
  if (channel_->failure) return;
  channel_->unsent.clear();
  channel_->stopWanted = true;
  channel_->changed.notify_all();
}

void SpeechDispatcher::tellFailure() {
  std::optional<Failure> failure;
  {
    const std::lock_guard lock(channel_->mutex);
    failure = channel_->failure;
  }
  if (!failure || failureTold_) return;
  failureTold_ = true;
  switch (failure->when) {
    case FailedWhile::Connecting:
      diagnostics_ << "zeltivor: no speech service (" << failure->reason << "); playing silently\n";
      break;
    case FailedWhile::Playing:
      diagnostics_ << "zeltivor: speech was lost (" << failure->reason
                   << "); playing on silently\n";
      break;
    case FailedWhile::Ending:
      diagnostics_ << "zeltivor: speech was lost (" << failure->reason
                   << "); the last announcement went unsaid\n";
      break;
  }
}

}  // namespace zeltivor::speech
