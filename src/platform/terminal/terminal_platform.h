#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/speaker.h"
#include "platform/clock/frame_timings.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_cells.h"
#include "platform/terminal/terminal_signals.h"
#include "services/platform.h"

namespace zeltivor::terminal {

// Paragraphs broken into lines of at most the width, at spaces where possible.
std::vector<std::string> wrapToWidth(const std::vector<std::string>& paragraphs, int width);

// The game in a terminal: the picture as coloured half cells with the screen's text as
// characters, keys through curses, sound through the speaker when there is one, and sleeps in
// poll() so that waiting costs nothing.
class TerminalPlatform final : public Platform {
 public:
  struct Settings {
    ColourDepth colourDepth = ColourDepth::Indexed256;
    bool blockCharacters = true;
    Speaker* speaker = nullptr;        // none: silent, at the same pace
    FrameTimings* timings = nullptr;   // none: nothing measured
    std::ostream* messages = nullptr;  // where saved pictures are announced, shown once the
                                       // terminal is given back
  };

  TerminalPlatform(CursesTerminal& terminal, TerminalSignals& signals, const Settings& settings);

  Cycles now() override;
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& tone) override;
  void stopTones() override;
  Cycles toneJoinWindow() override;

  // Why the run was stopped: the signal, if one did it.
  std::optional<int> stopSignal() const { return stopSignal_; }
  // Set when the terminal went away (hung up, closed) under the running game.
  bool terminalLost() const { return terminalLost_; }

 private:
  void handleSignals();
  void savePictures();
  void takeSize();
  void waitUntilLargeEnough();
  void showTooSmallMessage(const TerminalSize& size);
  void drawIfDue();
  void draw();
  void waitForEvent(std::optional<Cycles> deadline, bool watchInput);
  void send(const std::string& bytes);
  [[noreturn]] void stop();

  CursesTerminal& terminal_;
  TerminalSignals& signals_;
  Speaker* speaker_;
  FrameTimings* timings_;
  std::ostream* messages_;
  FrameWriter writer_;
  TerminalSize size_;
  std::optional<PictureInTerminal> layout_;
  const Screen* screen_ = nullptr;
  std::uint64_t shownRevision_ = 0;
  bool framePending_ = false;
  Cycles nextFrameAt_ = 0;
  std::optional<int> stopSignal_;
  bool terminalLost_ = false;
  bool sizeRequested_ = false;
};

}  // namespace zeltivor::terminal
