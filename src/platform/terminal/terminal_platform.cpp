#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <iterator>
#include <vector>

#include "platform/clock/wall_clock.h"
#include "platform/pacing/picture_pacer.h"
#include "platform/picture/picture_folder.h"

namespace zeltivor::terminal {

namespace {

// At most one picture per display refresh: the falling checker asks for one every 5 ms.
constexpr Cycles FrameInterval = TimerHz / 60;

}  // namespace

TerminalPlatform::TerminalPlatform(CursesTerminal& terminal, posix::TerminalSignals& signals,
                                   const Settings& settings)
    : terminal_(terminal),
      signals_(signals),
      speaker_(settings.speaker),
      timings_(settings.timings),
      messages_(settings.messages),
      sync_(settings.speaker != nullptr ? settings.speaker->lead() : 0),
      writer_(terminal.controls(settings.colourDepth, settings.blockCharacters)) {
  takeSize();
}

void TerminalPlatform::present(const Screen& screen, Cycles at) {
  const Screen* newest = held_.empty() ? (shown_ ? &*shown_ : nullptr) : &held_.back().screen;
  if (newest != nullptr && newest->revision() == screen.revision()) return;
  HeldScreen held{sync_.showTime(at), screen};
  // The copy is only ever drawn; it tells the game of no changes.
  held.screen.setRowObserver(nullptr);
  if (!held_.empty()) held.due = std::max(held.due, held_.back().due);
  held_.push_back(std::move(held));
  // A terminal that shows nothing for so long would draw only the last of them anyway.
  if (held_.size() > PicturePacer::MostHeld) held_.pop_front();
}

void TerminalPlatform::startTone(const Tone& tone) {
  if (speaker_ == nullptr) return;
  speaker_->startTone(tone);
  sync_.toneSounded(tone);
}

void TerminalPlatform::stopTones(Cycles at) {
  if (speaker_ == nullptr) return;
  speaker_->stopTones(at);
  sync_.tonesStopped();
}

RealTimeHost::Input TerminalPlatform::waitForInput(std::optional<Cycles> until, std::size_t room) {
  Input input;
  // The game stands still until the terminal is large enough; only signals (a resize above
  // all) are watched, so keys typed meanwhile stay queued in the terminal.
  while (!layout_ && !stopRequested()) {
    waitForEvent(std::nullopt, false);
    handleSignals();
    nextFrameAt_ = wallClockNow();
  }
  if (stopRequested()) return input;
  // Keys that curses read ahead are not seen by a poll of the terminal: no sleep while they wait.
  const bool keysInCurses = room > 0 && keysLeftUnread_;
  waitForEvent(keysInCurses ? std::optional<Cycles>(wallClockNow()) : until, room > 0);
  handleSignals();
  if (stopRequested() || !layout_) return input;
  // A game with its fill of keys leaves the rest in the terminal, a long paste included.
  if (room > 0) keysLeftUnread_ = terminal_.readKeys(input.typed, room);
  savePictures();
  if (timings_ != nullptr && !input.typed.empty()) timings_->keysRead(wallClockNow());
  return input;
}

void TerminalPlatform::savePictures() {
  for (int requests = terminal_.takePictureRequests(); requests > 0; --requests) {
    const Screen* screen = held_.empty() ? (shown_ ? &*shown_ : nullptr) : &held_.back().screen;
    if (screen == nullptr) return;
    const SavedPicture saved = savePictureInPicturesFolder(*screen);
    if (messages_ == nullptr) continue;
    *messages_ << savedPictureMessage(saved);
  }
}

void TerminalPlatform::handleSignals() {
  const posix::TerminalSignals::Arrived arrived = signals_.take();
  if (arrived.stop) stopSignal_ = arrived.stop;
  if (arrived.resized) takeSize();
  if (arrived.resumed) {
    writer_.forget();
    redrawWanted_ = true;
  }
}

void TerminalPlatform::takeSize() {
  size_ = terminal_.size();
  terminal_.resize(size_);
  layout_ = PictureInTerminal::fit(size_.columns, size_.rows);
  writer_.forget();
  redrawWanted_ = true;
  if (!layout_) showTooSmallMessage(size_);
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

std::optional<Cycles> TerminalPlatform::showDue() {
  if (stopRequested() || !layout_) return std::nullopt;
  const Cycles now = wallClockNow();
  const auto notDue = std::find_if(held_.begin(), held_.end(),
                                   [now](const HeldScreen& held) { return held.due > now; });
  const bool pictureDue = notDue != held_.begin();
  if ((pictureDue || (redrawWanted_ && shown_)) && now >= nextFrameAt_) {
    if (pictureDue) {
      shown_ = std::move(std::prev(notDue)->screen);
      held_.erase(held_.begin(), notDue);
    }
    draw(*shown_);
  }
  if (redrawWanted_ && shown_) return nextFrameAt_;
  if (held_.empty()) return std::nullopt;
  return std::max(held_.front().due, nextFrameAt_);
}

void TerminalPlatform::draw(const Screen& screen) {
  send(writer_.update(renderCells(screen, size_.columns, size_.rows, *layout_)));
  redrawWanted_ = false;
  const Cycles shown = wallClockNow();
  nextFrameAt_ = shown + FrameInterval;
  if (timings_ != nullptr) timings_->frameShown(shown);
}

void TerminalPlatform::waitForEvent(std::optional<Cycles> deadline, bool watchInput) {
  // Without watching for keys the terminal is still watched for going away.
  const short inputEvents = watchInput ? POLLIN : 0;
  std::array<pollfd, 2> watched{
      {{signals_.wakeDescriptor(), POLLIN, 0}, {terminal_.inputDescriptor(), inputEvents, 0}}};
  timespec timeout{};
  if (deadline) timeout = durationFromCycles(*deadline - wallClockNow());
  // An interrupted wait needs no care: the handler has written to the pipe.
  const int ready = ppoll(watched.data(), watched.size(), deadline ? &timeout : nullptr, nullptr);
  if (ready > 0 && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    terminalLost_ = true;
  }
}

void TerminalPlatform::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && !stopRequested()) {
    const ssize_t written =
        write(terminal_.outputDescriptor(), bytes.data() + sent, bytes.size() - sent);
    // A terminal that holds its output (Ctrl+S) must not keep a signal from ending the run: an
    // interrupted write returns what it wrote so far, or nothing.
    if (signals_.stopArrived()) handleSignals();
    if (stopRequested()) return;
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      // Woken by a signal too, which writes to its pipe.
      std::array<pollfd, 2> watched{
          {{terminal_.outputDescriptor(), POLLOUT, 0}, {signals_.wakeDescriptor(), POLLIN, 0}}};
      poll(watched.data(), watched.size(), -1);
    } else {
      terminalLost_ = true;
    }
  }
}

}  // namespace zeltivor::terminal
