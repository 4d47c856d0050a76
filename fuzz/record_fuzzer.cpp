// Feeds arbitrary bytes to the game record reader. Whatever it accepts must write and read back
// as the same games, and its first game must play back headless to an end without a crash;
// whatever it refuses must be refused with a line number and a one-line message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "game/run_watcher.h"
#include "platform/headless/headless_run.h"
#include "records/game_record.h"
#include "records/game_recorder.h"
#include "records/paced_replay.h"
#include "records/record_replay.h"

namespace zeltivor::records {
namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

std::variant<std::vector<GameRecord>, RecordError> readText(const std::string& text) {
  std::istringstream in(text);
  return readRecords(in);
}

void checkRoundTrip(const std::vector<GameRecord>& games) {
  std::string text;
  for (const GameRecord& game : games) text += formatRecord(game);
  const auto again = readText(text);
  const auto* reread = std::get_if<std::vector<GameRecord>>(&again);
  require(reread != nullptr, "a record as written is refused by the reader");
  require(*reread == games, "a record reads back other than it was written");
}

void checkPlayback(const GameRecord& game) {
  std::ostringstream diagnostics, trace, errors;
  RecordReplay replay(game, diagnostics);
  std::vector<GameRecord> recorded;
  GameRecorder recorder(game.program, game.date,
                        [&recorded](const GameRecord& again) { recorded.push_back(again); });
  RunObservers watchers;
  watchers.add(&replay);
  watchers.add(&recorder);
  // On virtual time the replay makes no pause before its keys.
  PacedReplay keys(replay, 0);
  zeltivor::Settings settings;
  settings.trace = true;
  const int code = headless::playHeadless(settings, {&watchers, &keys}, {trace, errors});
  require(code == 0, "a replay ended with an error");
  if (replay.faithful()) {
    require(!recorded.empty() && recorded.front() == game,
            "a replay that went as recorded is recorded again as another game");
  }
  const std::string lines = trace.str();
  require(lines.ends_with("\nexit\n") || lines.ends_with("\nend\n"), "a replay did not end");
}

}  // namespace
}  // namespace zeltivor::records

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zeltivor::records;
  const auto read = readText(std::string(reinterpret_cast<const char*>(data), size));
  if (const auto* error = std::get_if<RecordError>(&read)) {
    require(error->line >= 1, "an error without a line");
    require(!error->message.empty() && error->message.find('\n') == std::string::npos,
            "an error message that is not one line");
    return 0;
  }
  const auto& games = std::get<std::vector<GameRecord>>(read);
  require(!games.empty(), "a file read without a game");
  checkRoundTrip(games);
  checkPlayback(games.front());
  return 0;
}
