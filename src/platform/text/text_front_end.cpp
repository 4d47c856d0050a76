#include "platform/text/text_front_end.h"

#include <termios.h>
#include <unistd.h>

#include <exception>
#include <memory>

#include "game/zeltivor_run.h"
#include "platform/audio/sdl_audio_speaker.h"
#include "platform/pacing/real_time_loop.h"
#include "platform/posix/terminal_signals.h"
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

int playOnStandardInput(const Settings& settings, const Session& session, std::ostream& out,
                        std::ostream& diagnostics) {
  const std::unique_ptr<SdlAudioSpeaker> speaker =
      settings.mute ? nullptr : SdlAudioSpeaker::open(diagnostics, settings.volume);
  posix::TerminalSignals signals(STDIN_FILENO);
  const KeysOneByOne keys;
  TextPlatform platform(STDIN_FILENO, signals, speaker.get());
  TextNarrator narrator(out);
  RunObservers observers;
  observers.add(&narrator);
  observers.add(session.watcher);
  ZeltivorRun run(platform, &observers, session.feed, settings.game);
  playOnWallClock(run, platform.lead(), platform);
  if (platform.stopSignal()) return exitStatusForSignal(*platform.stopSignal());
  if (narrator.writeError()) {
    diagnostics << "zeltivor: " << standardOutputFailure(*narrator.writeError()) << '\n';
    return ExitStatus::Failed;
  }
  return ExitStatus::Ended;
}

}  // namespace

int playAsText(const Settings& settings, const Session& session, const Console& console) {
  try {
    return playOnStandardInput(settings, session, console.out, console.diagnostics);
  } catch (const std::exception& failure) {
    console.diagnostics << "zeltivor: " << failure.what() << '\n';
    return ExitStatus::Failed;
  }
}

}  // namespace zeltivor::text
