#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line.h"
#include "platform/headless/headless_run.h"
#include "platform/sdl/window_front_end.h"
#include "platform/speech/speech_dispatcher.h"
#include "platform/speech/spoken_announcer.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/text/text_front_end.h"
#include "records/record_file.h"
#include "records/record_keeping.h"

namespace {

constexpr int UsageError = 2;

zeltivor::sdl::WindowOptions windowOptions(const zeltivor::CommandLine& line, bool forced,
                                           zeltivor::RunWatcher* watcher) {
  return {line.squarePixels, line.fullscreen, line.mute, forced, line.volume, watcher};
}

int playHeadless(const zeltivor::CommandLine& line, zeltivor::RunWatcher* watcher,
                 zeltivor::records::RecordReplay* replay) {
  zeltivor::headless::HeadlessOptions options{
      line.keys, line.keysFile, line.trace, line.screenshot, line.screenshotFolder, watcher, {}};
  if (replay != nullptr) options.typist = [replay] { return replay->takeKey(); };
  const int code = zeltivor::headless::runHeadless(options, std::cout, std::cerr);
  return code == 0 && replay != nullptr && !replay->faithful() ? 1 : code;
}

// Plays on the chosen front end, with the watcher (records, speech), if any, hearing of the run.
int play(const zeltivor::CommandLine& line, zeltivor::RunWatcher* watcher,
         zeltivor::records::RecordReplay* replay) {
  using zeltivor::FrontEndChoice;
  switch (line.frontEnd) {
    case FrontEndChoice::Headless:
      return playHeadless(line, watcher, replay);
    case FrontEndChoice::Text:
      return zeltivor::text::runTextFrontEnd({line.mute, line.volume, watcher, replay == nullptr},
                                             std::cout, std::cerr);
    case FrontEndChoice::Terminal:
      return zeltivor::terminal::runTerminalFrontEnd({line.mute, line.volume, watcher}, std::cerr);
    case FrontEndChoice::Window:
      return std::get<int>(
          zeltivor::sdl::playInWindow(windowOptions(line, true, watcher), std::cerr));
    case FrontEndChoice::Automatic: {
      const auto played =
          zeltivor::sdl::playInWindow(windowOptions(line, false, watcher), std::cerr);
      if (const int* exitCode = std::get_if<int>(&played)) return *exitCode;
      // With no display to open a window on, a terminal on both ends is the place to play.
      if (zeltivor::terminal::terminalAvailable())
        return zeltivor::terminal::runTerminalFrontEnd({line.mute, line.volume, watcher},
                                                       std::cerr);
      std::cerr << "zeltivor: no display (" << std::get<zeltivor::sdl::NoDisplay>(played).reason
                << ") and no terminal to play in; try --headless (see --help)\n";
      return 1;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = zeltivor::parseCommandLine(arguments);
  if (const auto* error = std::get_if<zeltivor::CommandLineError>(&parsed)) {
    std::cerr << "zeltivor: " << error->message << '\n';
    return UsageError;
  }
  const auto& line = std::get<zeltivor::CommandLine>(parsed);
  if (line.help) {
    std::cout << zeltivor::UsageText;
    return 0;
  }
  if (line.version) {
    std::cout << "zeltivor " << ZELTIVOR_VERSION << '\n';
    return 0;
  }
  std::optional<zeltivor::records::GameRecord> replay;
  if (line.replayFile) {
    auto loaded = zeltivor::records::loadRecordedGame(*line.replayFile, line.replayGame);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
      std::cerr << "zeltivor: " << *error << '\n';
      return UsageError;
    }
    replay = std::move(std::get<zeltivor::records::GameRecord>(loaded));
  }
  zeltivor::records::RecordKeeping records(
      {line.recordFile, std::move(replay), "zeltivor " ZELTIVOR_VERSION}, std::cerr);
  // Before any front end takes the terminal, so that a missing speech service is told plainly.
  const std::unique_ptr<zeltivor::speech::SpeechDispatcher> speech =
      line.speak ? zeltivor::speech::SpeechDispatcher::open(std::cerr) : nullptr;
  std::optional<zeltivor::speech::SpokenAnnouncer> announcer;
  if (speech) announcer.emplace([&speech](const std::string& text) { speech->say(text); });
  zeltivor::RunObservers watchers;
  if (records.watcher() != nullptr) watchers.add(*records.watcher());
  if (announcer) watchers.add(*announcer);
  return play(line, &watchers, records.replay());
}
