#include "platform/text/text_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/clock/wall_clock.h"

namespace zeltivor::text {

namespace {

// Long enough for the rest of a key's escape sequence over a slow line, short enough that a
// lone Escape is felt at once.
constexpr Cycles EscapeSequenceWait = cyclesFromMilliseconds(50);

}  // namespace

TextPlatform::TextPlatform(int input, posix::TerminalSignals& signals, Speaker* speaker)
    : input_(input), keyModes_(input), signals_(signals), speaker_(speaker) {}

RealTimeHost::Input TextPlatform::waitForInput(std::optional<Cycles> until, std::size_t room) {
  std::optional<Cycles> wakeAt = until;
  if (escapeSince_) {
    const Cycles sequenceGivenUp = *escapeSince_ + EscapeSequenceWait;
    wakeAt = until ? std::min(*until, sequenceGivenUp) : sequenceGivenUp;
  }
  // A game with its fill of keys leaves the rest in the pipe; signals are still watched.
  const bool watchInput = !inputEnded_ && room > 0;
  std::array<pollfd, 2> watched{{{signals_.wakeDescriptor(), POLLIN, 0}, {input_, POLLIN, 0}}};
  timespec timeout{};
  if (wakeAt) timeout = durationFromCycles(*wakeAt - wallClockNow());
  const int ready = ppoll(watched.data(), watchInput ? 2 : 1, wakeAt ? &timeout : nullptr, nullptr);
  Input input;
  handleSignals();
  if (stopRequested()) return input;
  if (watchInput && ready > 0 && watched[1].revents != 0) readInput(input.typed, room);
  if (decoder_.pending() && escapeSince_ && wallClockNow() - *escapeSince_ >= EscapeSequenceWait) {
    decoder_.finish(input.typed);
  }
  if (!decoder_.pending()) escapeSince_.reset();
  input.ended = inputEnded_;
  return input;
}

void TextPlatform::readInput(KeyQueue& keys, std::size_t room) {
  // A byte is at most one key, but for a sequence cut short, which gives back its bytes.
  std::array<char, 256> bytes;
  const ssize_t count = read(input_, bytes.data(), std::min(room, bytes.size()));
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    decoder_.finish(keys);
    inputEnded_ = true;
    return;
  }
  decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)), keys);
  if (decoder_.pending() && !escapeSince_) escapeSince_ = wallClockNow();
}

void TextPlatform::startTone(const Tone& tone) {
  if (speaker_ != nullptr) speaker_->startTone(tone);
}

void TextPlatform::stopTones(Cycles at) {
  if (speaker_ != nullptr) speaker_->stopTones(at);
}

void TextPlatform::handleSignals() {
  const auto arrived = signals_.take();
  if (arrived.stop) stopSignal_ = arrived.stop;
  if (arrived.resumed) keyModes_.takeAgain();
}

}  // namespace zeltivor::text
