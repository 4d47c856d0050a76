#include <cerrno>
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line.h"
#include "environment.h"
#include "game/zeltivor_run.h"
#include "keeping/kept_paths.h"
#include "keeping/kept_settings.h"
#include "keeping/statistics.h"
#include "output_file.h"
#include "platform/headless/headless_run.h"
#include "platform/sdl/window_front_end.h"
#include "platform/speech/speech_dispatcher.h"
#include "platform/speech/spoken_announcer.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/text/text_front_end.h"
#include "records/record_file.h"
#include "records/record_keeping.h"
#include "settings.h"

namespace {

using zeltivor::Console;
using zeltivor::Session;
using zeltivor::Settings;

// With no front end asked for: a window where there is a display, else this terminal.
int playWherePossible(const Settings& settings, const Session& session, const Console& console) {
  const std::optional<std::string> noDisplay = zeltivor::sdl::missingDisplay();
  if (!noDisplay) return zeltivor::sdl::playInWindow(settings, session, console);
  if (zeltivor::terminal::terminalAvailable()) {
    return zeltivor::terminal::playInTerminal(settings, session, console);
  }
  console.diagnostics << "zeltivor: no display (" << *noDisplay
                      << ") and no terminal to play in; try --headless (see --help)\n";
  return zeltivor::ExitStatus::Failed;
}

int play(const Settings& settings, const Session& session, const Console& console) {
  using zeltivor::FrontEndChoice;
  switch (settings.frontEnd) {
    case FrontEndChoice::Headless:
      return zeltivor::headless::playHeadless(settings, session, console);
    case FrontEndChoice::Text:
      return zeltivor::text::playAsText(settings, session, console);
    case FrontEndChoice::Terminal:
      return zeltivor::terminal::playInTerminal(settings, session, console);
    case FrontEndChoice::Window:
      return zeltivor::sdl::playInWindow(settings, session, console);
    case FrontEndChoice::Automatic:
      return playWherePossible(settings, session, console);
  }
  return zeltivor::ExitStatus::Failed;
}

// Whether the status is one that exitStatusForSignal gives.
bool stoppedBySignal(int status) {
  return status > zeltivor::exitStatusForSignal(0);
}

// Headless runs keep nothing for the player: their traces and pictures are the same whatever
// the player has kept.
bool keepsForThePlayer(const Settings& settings) {
  return settings.frontEnd != zeltivor::FrontEndChoice::Headless;
}

// The command line over the player's kept settings, with Alt+Enter remembered in them.
zeltivor::CommandLine withKeptSettings(std::span<const std::string_view> arguments,
                                       std::ostream& diagnostics) {
  const auto path = zeltivor::keeping::settingsFilePath(zeltivor::processEnvironment);
  const Settings kept = path ? zeltivor::keeping::loadSettings(*path, {}, diagnostics) : Settings{};
  // The same arguments were read once already: they read again without a mistake.
  auto line = std::get<zeltivor::CommandLine>(zeltivor::parseCommandLine(arguments, kept));
  line.fullscreenToggled = [path, &diagnostics](bool fullscreen) {
    zeltivor::keeping::rememberFullscreen(path, fullscreen, diagnostics);
  };
  return line;
}

// The run the settings ask for, with its records and speech; the exit status.
int playWith(const Settings& settings, const Console& console) {
  if (settings.recordFile) {
    if (auto refusal = zeltivor::refusedOutputFile("--record", *settings.recordFile)) {
      console.diagnostics << "zeltivor: " << *refusal << '\n';
      return zeltivor::ExitStatus::UsageError;
    }
  }
  std::optional<zeltivor::records::GameRecord> replay;
  if (settings.replayFile) {
    auto loaded = zeltivor::records::loadRecordedGame(*settings.replayFile, settings.replayGame,
                                                      console.diagnostics);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
      console.diagnostics << "zeltivor: " << *error << '\n';
      return zeltivor::ExitStatus::UsageError;
    }
    replay = std::move(std::get<zeltivor::records::GameRecord>(loaded));
  }
  // A replay plays against the opponent of its record, whatever the command line asks.
  Settings run = settings;
  if (replay) run.game.opponent = replay->opponent;
  // On virtual time a replay's keys come at once; elsewhere at a pace that can be followed.
  const zeltivor::Cycles replayPause = settings.frontEnd == zeltivor::FrontEndChoice::Headless
                                           ? 0
                                           : zeltivor::records::PacedReplay::WatchablePause;
  zeltivor::records::RecordKeeping records(
      {settings.recordFile, std::move(replay), replayPause, "zeltivor " ZELTIVOR_VERSION},
      console.diagnostics);
  // Before any front end takes the terminal, so that a missing speech service is told plainly.
  const std::unique_ptr<zeltivor::speech::SpeechDispatcher> speech =
      settings.speak ? zeltivor::speech::SpeechDispatcher::open(console.diagnostics) : nullptr;
  std::optional<zeltivor::speech::SpokenAnnouncer> announcer;
  if (speech) {
    announcer.emplace([&speech](const std::string& text) { speech->say(text); },
                      [&speech] { speech->stopSaying(); });
  }
  // A replay is a game played before: it is not counted again.
  std::optional<zeltivor::keeping::StatisticsKeeping> statistics;
  if (keepsForThePlayer(settings) && !settings.replayFile) {
    statistics.emplace(zeltivor::keeping::statisticsFilePath(zeltivor::processEnvironment),
                       console.diagnostics);
  }
  zeltivor::RunObservers watchers;
  const Session recorded = records.session();
  watchers.add(recorded.watcher);
  if (announcer) watchers.add(&*announcer);
  if (statistics) watchers.add(statistics->watcher());
  const int status = play(run, {&watchers, recorded.feed}, console);
  // A program that ends by itself says its last words first; one that a signal stopped ends now.
  if (speech && !stoppedBySignal(status)) speech->finishSaying();
  // A replay that went other than its record is a failure however the run ended.
  if (status == zeltivor::ExitStatus::Ended && records.replayStrayed()) {
    return zeltivor::ExitStatus::Failed;
  }
  if (status == zeltivor::ExitStatus::Ended && records.gameNotRecorded()) {
    return zeltivor::ExitStatus::NotRecorded;
  }
  return status;
}

// Writes a text that is the whole answer (the help, the version): not a success unless it
// arrived.
int answer(std::string_view text) {
  errno = 0;
  std::cout << text << std::flush;
  if (std::cout) return zeltivor::ExitStatus::Ended;
  std::cerr << "zeltivor: " << zeltivor::standardOutputFailure(errno) << '\n';
  return zeltivor::ExitStatus::Failed;
}

// --stats: the player's statistics, or why there are none to show.
int showStatistics() {
  const auto statistics = zeltivor::keeping::readStatistics(
      zeltivor::keeping::statisticsFilePath(zeltivor::processEnvironment));
  if (const auto* problem = std::get_if<zeltivor::keeping::StatisticsProblem>(&statistics)) {
    std::cerr << problem->message << '\n';
    return zeltivor::ExitStatus::Failed;
  }
  return answer(
      zeltivor::keeping::statisticsTable(std::get<zeltivor::keeping::Statistics>(statistics)));
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write is to fail with EFBIG and be reported like any failed write,
  // not to kill the program halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = zeltivor::parseCommandLine(arguments);
  if (const auto* error = std::get_if<zeltivor::CommandLineError>(&parsed)) {
    std::cerr << "zeltivor: " << error->message << '\n';
    return zeltivor::ExitStatus::UsageError;
  }
  const auto& line = std::get<zeltivor::CommandLine>(parsed);
  if (line.help) return answer(zeltivor::UsageText);
  if (line.version) return answer("zeltivor " ZELTIVOR_VERSION "\n");
  try {
    if (line.statistics) return showStatistics();
    if (keepsForThePlayer(line))
      return playWith(withKeptSettings(arguments, std::cerr), {std::cout, std::cerr});
    return playWith(line, {std::cout, std::cerr});
  } catch (const std::exception& failure) {
    std::cerr << "zeltivor: " << failure.what() << '\n';
  } catch (...) {
    std::cerr << "zeltivor: an unexpected failure ended the program\n";
  }
  return zeltivor::ExitStatus::Failed;
}
