#include "platform/text/text_front_end.h"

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

int playOnStandardInput(const Settings& settings, const Session& session, std::ostream& out,
                        std::ostream& diagnostics) {
  const std::unique_ptr<SdlAudioSpeaker> speaker =
      settings.mute ? nullptr : SdlAudioSpeaker::open(diagnostics, settings.volume);
  posix::TerminalSignals signals(STDIN_FILENO);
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
