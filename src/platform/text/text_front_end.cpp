#include "platform/text/text_front_end.h"

#include <termios.h>
#include <unistd.h>

#include <exception>
#include <memory>

#include "game/zeltivor_run.h"
#include "platform/audio/sdl_audio_speaker.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/text_narrator.h"
#include "platform/text/text_platform.h"

namespace zeltivor::text {

namespace {

// A terminal on standard input sends each key as it is pressed, unechoed, for as long as this
// lives; Ctrl+C still interrupts. Input from a pipe is left alone.
class KeysOneByOne {
 public:
  KeysOneByOne() : terminal_(tcgetattr(STDIN_FILENO, &original_) == 0) {
    if (!terminal_) return;
    termios modes = original_;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  ~KeysOneByOne() {
    if (terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &original_);
  }
  KeysOneByOne(const KeysOneByOne&) = delete;
  KeysOneByOne& operator=(const KeysOneByOne&) = delete;

 private:
  termios original_{};
  bool terminal_;
};

int playAsText(const TextOptions& options, std::ostream& out, std::ostream& diagnostics) {
  const std::unique_ptr<SdlAudioSpeaker> speaker =
      options.mute ? nullptr : SdlAudioSpeaker::open(diagnostics, options.volume);
  terminal::TerminalSignals signals(STDIN_FILENO);
  const KeysOneByOne keys;
  TextPlatform platform(STDIN_FILENO, signals, speaker.get(), options.endWithInput);
  TextNarrator narrator(out);
  RunObservers observers;
  observers.add(narrator);
  if (options.watcher != nullptr) observers.add(*options.watcher);
  observers.add(platform);
  playZeltivorWatched(platform, &observers);
  out.flush();
  if (platform.stopSignal()) return exitStatusForSignal(*platform.stopSignal());
  return 0;
}

}  // namespace

int runTextFrontEnd(const TextOptions& options, std::ostream& out, std::ostream& diagnostics) {
  try {
    return playAsText(options, out, diagnostics);
  } catch (const std::exception& failure) {
    diagnostics << "zeltivor: " << failure.what() << '\n';
    return 1;
  }
}

}  // namespace zeltivor::text
