#include "platform/speech/speech_dispatcher.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/private_folder.h"

namespace zeltivor::speech {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

enum class Behaviour {
  AnswersLate,               // every answer 300 ms late: slow, but working
  NeverAnswers,              // takes the connection, answers nothing
  StopsAtFirstAnnouncement,  // answers the connection's set-up, then nothing
  ClosesAfterFirstAnnouncement,
};

constexpr milliseconds LateAnswer{300};
constexpr milliseconds EventWait{10'000};

// A speech service that speaks just enough SSIP for libspeechd (every command a success, each
// message queued) on a socket in a folder of its own, and misbehaves as it is told. SPEECHD_ADDRESS
// points at it while it lives.
class FakeSpeechService {
 public:
  explicit FakeSpeechService(Behaviour behaviour) : behaviour_(behaviour) {
    const std::string socketPath = folder_.path() / "speech.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 || pipe(stopPipe_) != 0) {
      throw std::runtime_error("cannot listen on " + socketPath);
    }
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socketPath).c_str(), 1);
    server_ = std::thread([this] { serve(); });
  }
  ~FakeSpeechService() {
    close(stopPipe_[1]);
    server_.join();
    unsetenv("SPEECHD_ADDRESS");
    close(stopPipe_[0]);
    close(listener_);
  }
  FakeSpeechService(const FakeSpeechService&) = delete;
  FakeSpeechService& operator=(const FakeSpeechService&) = delete;

  std::vector<std::string> messages() {
    const std::lock_guard lock(mutex_);
    return messages_;
  }
  // The commands that start or stop speech, in the order they came.
  std::vector<std::string> speakingCommands() {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> speaking;
    std::copy_if(
        commands_.begin(), commands_.end(), std::back_inserter(speaking),
        [](const std::string& command) { return command == "SPEAK" || command == "CANCEL"; });
    return speaking;
  }
  // Wait for a command (the first word of a line outside a message) or a number of messages.
  bool waitForCommand(const std::string& command) {
    return waitFor(
        [&] { return std::find(commands_.begin(), commands_.end(), command) != commands_.end(); });
  }
  bool waitForMessages(std::size_t count) {
    return waitFor([&] { return messages_.size() >= count; });
  }

 private:
  bool waitFor(const std::function<bool()>& arrived) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, EventWait, arrived);
  }
  // Waits for `descriptor` to be readable; false once the test is over.
  bool readable(int descriptor) const {
    pollfd watched[2] = {{descriptor, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    poll(watched, 2, -1);
    return watched[1].revents == 0;
  }
  bool stoppedWithin(milliseconds wait) const {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return poll(&stop, 1, static_cast<int>(wait.count())) > 0;
  }
  void serve() {
    if (!readable(listener_)) return;
    const int connection = accept(listener_, nullptr, nullptr);
    std::string pending;
    bool inMessage = false;
    std::string message;
    char buffer[4096];
    while (readable(connection)) {
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (!answer(connection, line, inMessage, message)) {
          close(connection);
          return;
        }
      }
    }
    close(connection);
  }
  // Notes one line and answers it as the behaviour says; false to close the connection.
  bool answer(int connection, const std::string& line, bool& inMessage, std::string& message) {
    std::string reply;
    bool messageEnded = false;
    {
      const std::lock_guard lock(mutex_);
      if (inMessage && line == ".") {
        messages_.push_back(std::exchange(message, ""));
        inMessage = false;
        messageEnded = true;
        reply = "225-1\r\n225 OK MESSAGE QUEUED\r\n";
      } else if (inMessage) {
        message += (message.empty() ? "" : " ") + line;
        return true;
      } else {
        std::string command = line.substr(0, line.find(' '));
        std::transform(command.begin(), command.end(), command.begin(),
                       [](unsigned char letter) { return std::toupper(letter); });
        commands_.push_back(command);
        inMessage = commands_.back() == "SPEAK";
        reply = inMessage ? "230 OK RECEIVING DATA\r\n" : "200 OK\r\n";
      }
      changed_.notify_all();
    }
    switch (behaviour_) {
      case Behaviour::NeverAnswers:
        return true;
      case Behaviour::StopsAtFirstAnnouncement:
        silent_ = silent_ || inMessage;
        if (silent_) return true;
        break;
      case Behaviour::AnswersLate:
        if (stoppedWithin(LateAnswer)) return false;
        break;
      case Behaviour::ClosesAfterFirstAnnouncement:
        break;
    }
    send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    return !(messageEnded && behaviour_ == Behaviour::ClosesAfterFirstAnnouncement);
  }

  const Behaviour behaviour_;
  testing::PrivateFolder folder_{"speech"};
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::thread server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> commands_;
  std::vector<std::string> messages_;
  bool silent_ = false;
};

TEST(SpeechDispatcherTest, ASlowServiceIsGivenTheAnnouncementsInOrderAndOnlyAStopCancels) {
  struct Case {
    std::string name;
    bool stopAfterSecond;
    std::vector<std::string> messages;  // what the service is given
    std::vector<std::string> speaking;  // its commands that start or stop speech
  };
  const std::vector<Case> cases{
      {"said one after another",
       false,
       {"First.", "Second.", "Third."},
       {"SPEAK", "SPEAK", "SPEAK"}},
      // The second is dropped before it is sent; the third comes after the stop.
      {"stopped", true, {"First.", "Third."}, {"SPEAK", "CANCEL", "SPEAK"}},
  };
  for (const Case& test : cases) {
    FakeSpeechService service(Behaviour::AnswersLate);
    std::ostringstream diagnostics;
    auto speech = SpeechDispatcher::open(diagnostics);
    ASSERT_NE(speech, nullptr) << test.name;
    speech->say("First.");
    ASSERT_TRUE(service.waitForCommand("SPEAK")) << test.name;
    // While the first is on its way.
    speech->say("Second.");
    if (test.stopAfterSecond) speech->stopSaying();
    speech->say("Third.");
    // Three answers to come for each (priority, speak, its text): longer in all than one step's
    // bound, each step within it.
    speech->finishSaying();
    EXPECT_EQ(service.messages(), test.messages) << test.name;
    EXPECT_EQ(service.speakingCommands(), test.speaking) << test.name;
    EXPECT_EQ(diagnostics.str(), "") << test.name;
  }
}

struct Failing {
  const char* name;
  Behaviour behaviour;
  const char* told;
};

void PrintTo(const Failing& failing, std::ostream* out) {
  *out << failing.name;
}

class SpeechDispatcherFailingTest : public ::testing::TestWithParam<Failing> {};

TEST_P(SpeechDispatcherFailingTest, TheEndWaitsNoLongerThanItsBoundAndTellsTheLoss) {
  FakeSpeechService service(GetParam().behaviour);
  std::ostringstream diagnostics;
  auto speech = SpeechDispatcher::open(diagnostics);
  ASSERT_NE(speech, nullptr);
  speech->say("First.");
  // The next announcement is the one its closed connection refuses.
  if (GetParam().behaviour == Behaviour::ClosesAfterFirstAnnouncement) {
    ASSERT_TRUE(service.waitForMessages(1));
    speech->say("Second.");
  }
  const auto finishing = Clock::now();
  speech->finishSaying();
  // The bound is two seconds a step; the rest is room for a busy machine.
  EXPECT_LT(Clock::now() - finishing, std::chrono::seconds{6});
  EXPECT_EQ(diagnostics.str(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Services, SpeechDispatcherFailingTest,
    ::testing::Values(
        Failing{"NeverAnswers", Behaviour::NeverAnswers,
                "zeltivor: speech was lost (speech-dispatcher did not answer for 2 s); the "
                "last announcement went unsaid\n"},
        Failing{"StopsAtFirstAnnouncement", Behaviour::StopsAtFirstAnnouncement,
                "zeltivor: speech was lost (speech-dispatcher did not answer for 2 s); the "
                "last announcement went unsaid\n"},
        Failing{"ClosesAfterFirstAnnouncement", Behaviour::ClosesAfterFirstAnnouncement,
                "zeltivor: speech was lost (speech-dispatcher stopped taking announcements); "
                "playing on silently\n"}),
    [](const ::testing::TestParamInfo<Failing>& info) { return info.param.name; });

}  // namespace
}  // namespace zeltivor::speech
