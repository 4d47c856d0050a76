#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/clock/wall_clock.h"
#include "platform/picture/picture_folder.h"

namespace zeltivor::terminal {

namespace {

// At most one picture per display refresh: the falling checker asks for one every 5 ms.
constexpr Cycles FrameInterval = TimerHz / 60;

}  // namespace

TerminalPlatform::TerminalPlatform(CursesTerminal& terminal, TerminalSignals& signals,
                                   const Settings& settings)
    : terminal_(terminal),
      signals_(signals),
      speaker_(settings.speaker),
      timings_(settings.timings),
      messages_(settings.messages),
      writer_(terminal.controls(settings.colourDepth, settings.blockCharacters)) {
  takeSize();
}

Cycles TerminalPlatform::now() {
  return wallClockNow();
}

void TerminalPlatform::pumpEvents(KeyQueue& keys) {
  handleSignals();
  if (!layout_) waitUntilLargeEnough();
  const std::size_t queued = keys.size();
  terminal_.readKeys(keys);
  savePictures();
  if (timings_ != nullptr && keys.size() > queued) timings_->keysRead(now());
}

void TerminalPlatform::savePictures() {
  for (int requests = terminal_.takePictureRequests(); requests > 0 && screen_; --requests) {
    const SavedPicture saved = savePictureInPicturesFolder(*screen_);
    if (messages_ == nullptr) continue;
    *messages_ << savedPictureMessage(saved);
  }
}

void TerminalPlatform::present(const Screen& screen) {
  screen_ = &screen;
  if (screen.revision() != shownRevision_) framePending_ = true;
  drawIfDue();
}

void TerminalPlatform::sleepUntil(std::optional<Cycles> deadline) {
  std::optional<Cycles> wakeAt = deadline;
  if (framePending_ && layout_) wakeAt = std::min(wakeAt.value_or(nextFrameAt_), nextFrameAt_);
  waitForEvent(wakeAt, true);
  handleSignals();
  drawIfDue();
}

void TerminalPlatform::startTone(const Tone& tone) {
  if (speaker_ != nullptr) speaker_->startTone(tone);
}

void TerminalPlatform::stopTones() {
  if (speaker_ != nullptr) speaker_->stopTones();
}

Cycles TerminalPlatform::toneJoinWindow() {
  return ToneJoinSlack;
}

void TerminalPlatform::handleSignals() {
  const TerminalSignals::Arrived arrived = signals_.take();
  if (arrived.stop) {
    stopSignal_ = arrived.stop;
    stop();
  }
  if (arrived.resized) takeSize();
  if (arrived.resumed) {
    writer_.forget();
    framePending_ = true;
  }
}

void TerminalPlatform::takeSize() {
  size_ = terminal_.size();
  terminal_.resize(size_);
  layout_ = PictureInTerminal::fit(size_.columns, size_.rows);
  writer_.forget();
  framePending_ = true;
  if (!layout_) showTooSmallMessage(size_);
}

// The game stands still at its next wait until the terminal is large enough; only signals
// (a resize above all) are watched, so keys typed meanwhile stay queued in the terminal.
void TerminalPlatform::waitUntilLargeEnough() {
  while (!layout_) {
    waitForEvent(std::nullopt, false);
    handleSignals();
  }
  nextFrameAt_ = now();
  drawIfDue();
}

std::vector<std::string> wrapToWidth(const std::vector<std::string>& paragraphs, int width) {
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    std::size_t start = 0;
    while (start < paragraph.size()) {
      std::size_t end = paragraph.find(' ', start);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.size() + 1 + word.size() > limit) {
        lines.push_back(line);
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
      // A word longer than the width is broken where the width ends.
      while (line.size() > limit) {
        lines.push_back(line.substr(0, limit));
        line.erase(0, limit);
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

void TerminalPlatform::showTooSmallMessage(const TerminalSize& size) {
  // The common 80 x 24 is one row short: a terminal that can grow is asked to, once.
  if (!sizeRequested_ && terminal_.understandsSizeRequests()) {
    sizeRequested_ = true;
    send("\x1b[8;" + std::to_string(std::max(size.rows, MinimumTerminalRows)) + ";" +
         std::to_string(std::max(size.columns, MinimumTerminalColumns)) + "t");
  }
  const std::vector<std::string> lines = wrapToWidth(
      {
          "zeltivor needs a terminal of at least " + std::to_string(MinimumTerminalColumns) +
              " x " + std::to_string(MinimumTerminalRows) + ".",
          "This one is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ".",
          "Please make it larger; the game waits.",
      },
      size.columns);
  const TerminalControls controls = terminal_.controls(ColourDepth::Basic8, false);
  std::string out = terminal_.clearSequence();
  const int top = std::max(0, (size.rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < size.rows; ++i) {
    const std::string& shown = lines[i];
    const int left = std::max(0, (size.columns - static_cast<int>(shown.size())) / 2);
    out += controls.moveTo(left, top + static_cast<int>(i)) + shown;
  }
  send(out);
}

void TerminalPlatform::drawIfDue() {
  if (framePending_ && layout_ && screen_ != nullptr && now() >= nextFrameAt_) draw();
}

void TerminalPlatform::draw() {
  const std::uint64_t revision = screen_->revision();
  send(writer_.update(renderCells(*screen_, size_.columns, size_.rows, *layout_)));
  shownRevision_ = revision;
  framePending_ = false;
  const Cycles shown = now();
  nextFrameAt_ = shown + FrameInterval;
  if (timings_ != nullptr) timings_->frameShown(shown);
}

void TerminalPlatform::waitForEvent(std::optional<Cycles> deadline, bool watchInput) {
  // Without watching for keys the terminal is still watched for going away.
  const short inputEvents = watchInput ? POLLIN : 0;
  std::array<pollfd, 2> watched{
      {{signals_.wakeDescriptor(), POLLIN, 0}, {terminal_.inputDescriptor(), inputEvents, 0}}};
  timespec timeout{};
  if (deadline) timeout = durationFromCycles(*deadline - now());
  // An interrupted wait needs no care: the handler has written to the pipe.
  const int ready = ppoll(watched.data(), watched.size(), deadline ? &timeout : nullptr, nullptr);
  if (ready > 0 && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    terminalLost_ = true;
    stop();
  }
}

void TerminalPlatform::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written =
        write(terminal_.outputDescriptor(), bytes.data() + sent, bytes.size() - sent);
    // A terminal that holds its output (Ctrl+S) must not keep a signal from ending the run: an
    // interrupted write returns what it wrote so far, or nothing.
    if (signals_.stopArrived()) handleSignals();
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{terminal_.outputDescriptor(), POLLOUT, 0};
      poll(&output, 1, -1);
    } else {
      terminalLost_ = true;
      stop();
    }
  }
}

void TerminalPlatform::stop() {
  throw ProgramStopped{};
}

}  // namespace zeltivor::terminal
