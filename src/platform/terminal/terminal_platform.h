#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/speaker.h"
#include "platform/clock/frame_timings.h"
#include "platform/pacing/real_time_loop.h"
#include "platform/pacing/sound_sync.h"
#include "platform/posix/terminal_signals.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_cells.h"
#include "services/platform.h"
#include "services/screen.h"

namespace zeltivor::terminal {

// Paragraphs broken into lines of at most the width, at spaces where possible.
std::vector<std::string> wrapToWidth(const std::vector<std::string>& paragraphs, int width);

// The game in a terminal: the picture as coloured half cells with the screen's text as
// characters, keys through curses, sound through the speaker when there is one, and sleeps in
// ppoll() so that waiting costs nothing. Each picture is drawn when its sound is heard, at most
// one a display refresh.
class TerminalPlatform final : public Platform, public RealTimeHost {
 public:
  struct Settings {
    ColourDepth colourDepth = ColourDepth::Indexed256;
    bool blockCharacters = true;
    Speaker* speaker = nullptr;        // none: silent, at the same pace
    FrameTimings* timings = nullptr;   // none: nothing measured
    std::ostream* messages = nullptr;  // where saved pictures are announced, shown once the
                                       // terminal is given back
  };

  TerminalPlatform(CursesTerminal& terminal, posix::TerminalSignals& signals,
                   const Settings& settings);

  void present(const Screen& screen, Cycles at) override;
  void startTone(const Tone& tone) override;
  void stopTones(Cycles at) override;

  Input waitForInput(std::optional<Cycles> until, std::size_t room) override;
  bool stopRequested() const override {
    return stopSignal_ || terminalLost_ || terminal_.quitRequested();
  }
  std::optional<Cycles> showDue() override;

  // How far behind the timeline its sound is heard.
  Cycles lead() const { return sync_.lead(); }
  // Why the run was stopped: the signal, if one did it.
  std::optional<int> stopSignal() const { return stopSignal_; }
  // Set when the terminal went away (hung up, closed) under the running game.
  bool terminalLost() const { return terminalLost_; }

 private:
  struct HeldScreen {
    Cycles due;
    Screen screen;
  };

  void handleSignals();
  void savePictures();
  void takeSize();
  void showTooSmallMessage(const TerminalSize& size);
  void draw(const Screen& screen);
  void waitForEvent(std::optional<Cycles> deadline, bool watchInput);
  void send(const std::string& bytes);

  CursesTerminal& terminal_;
  posix::TerminalSignals& signals_;
  Speaker* speaker_;
  FrameTimings* timings_;
  std::ostream* messages_;
  SoundSync sync_;
  FrameWriter writer_;
  TerminalSize size_;
  std::optional<PictureInTerminal> layout_;
  // The pictures not yet drawn, in the order the game presented them, and the one drawn last.
  std::deque<HeldScreen> held_;
  std::optional<Screen> shown_;
  bool redrawWanted_ = false;
  Cycles nextFrameAt_ = 0;
  std::optional<int> stopSignal_;
  bool terminalLost_ = false;
  bool sizeRequested_ = false;
  bool keysLeftUnread_ = false;  // the last read stopped for want of room
};

}  // namespace zeltivor::terminal
