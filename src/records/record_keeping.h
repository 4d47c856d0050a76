#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "game/run_watcher.h"
#include "records/game_recorder.h"
#include "records/record_replay.h"

namespace zeltivor::records {

// What --record and --replay add to a run: a recorder that appends every finished game to a
// file, and the replay of one recorded game, heard of the run together.
class RecordKeeping {
 public:
  struct Settings {
    std::optional<std::string> recordFile;
    std::optional<GameRecord> replay;
    std::string program;  // named in every record written
  };

  RecordKeeping(Settings settings, std::ostream& diagnostics);
  RecordKeeping(const RecordKeeping&) = delete;
  RecordKeeping& operator=(const RecordKeeping&) = delete;

  // What hears of the run, or none when there is neither a record nor a replay.
  RunWatcher* watcher() { return replay_ || recorder_ ? &watchers_ : nullptr; }
  // The replay, if there is one.
  RecordReplay* replay() { return replay_ ? &*replay_ : nullptr; }

 private:
  std::optional<GameRecorder> recorder_;
  std::optional<RecordReplay> replay_;
  RunObservers watchers_;
};

// Today's date as a record gives it, YYYY-MM-DD in local time.
std::string todaysDate();

}  // namespace zeltivor::records
