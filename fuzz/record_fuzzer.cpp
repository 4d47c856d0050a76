// Feeds arbitrary bytes to the game record reader, game by game to the end. The games it accepts
// must write and read back as the same games, and the first must play back headless to an end
// without a crash; each damaged game must be told with a line number, in the order of the
// file, and a one-line message free of control characters.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "game/run_watcher.h"
#include "invariant.h"
#include "platform/headless/headless_run.h"
#include "records/game_record.h"
#include "records/game_recorder.h"
#include "records/paced_replay.h"
#include "records/record_replay.h"

namespace zeltivor::records {
namespace {

using fuzzing::require;

std::vector<RecordReader::Entry> readText(const std::string& text) {
  std::istringstream in(text);
  RecordReader reader(in);
  std::vector<RecordReader::Entry> entries;
  while (auto entry = reader.next()) entries.push_back(std::move(*entry));
  return entries;
}

void checkFault(const RecordError& error, std::uint64_t previousLine) {
  require(error.line >= 1, "an error without a line");
  require(error.line >= previousLine, "an error before the line of the entry before it");
  fuzzing::requireOneLine(error.message, "an error message empty or with a control character");
}

void checkRoundTrip(const std::vector<GameRecord>& games) {
  std::string text;
  for (const GameRecord& game : games) text += formatRecord(game);
  std::vector<GameRecord> reread;
  for (auto& entry : readText(text)) {
    const auto* game = std::get_if<GameRecord>(&entry);
    require(game != nullptr, "a record as written is refused by the reader");
    reread.push_back(*game);
  }
  require(reread == games, "a record reads back other than it was written");
}

void checkPlayback(const GameRecord& game) {
  std::ostringstream diagnostics, trace, errors;
  RecordReplay replay(game, diagnostics);
  std::vector<GameRecord> recorded;
  GameRecorder recorder(
      game.program, [&game] { return game.date; },
      [&recorded](const GameRecord& again) { recorded.push_back(again); });
  RunObservers watchers;
  watchers.add(&replay);
  watchers.add(&recorder);
  // On virtual time the replay makes no pause before its keys.
  PacedReplay keys(replay, 0);
  zeltivor::Settings settings;
  settings.trace = true;
  settings.game.opponent = game.opponent;  // as the program replays a record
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
  std::vector<GameRecord> games;
  std::uint64_t lastFaultLine = 0;
  for (auto& entry : readText(std::string(reinterpret_cast<const char*>(data), size))) {
    if (const auto* error = std::get_if<RecordError>(&entry)) {
      checkFault(*error, lastFaultLine);
      lastFaultLine = error->line;
    } else {
      games.push_back(std::move(std::get<GameRecord>(entry)));
    }
  }
  checkRoundTrip(games);
  if (!games.empty()) checkPlayback(games.front());
  return 0;
}
