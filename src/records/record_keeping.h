#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "records/game_recorder.h"
#include "records/paced_replay.h"
#include "records/record_replay.h"

namespace zeltivor::records {

// Today's date as a record gives it, YYYY-MM-DD in local time.
std::string todaysDate();

// What --record and --replay add to a run: a recorder that appends every finished game to a
// file, and the replay of one recorded game, heard of the run together.
class RecordKeeping {
 public:
  struct Settings {
    std::optional<std::string> recordFile;
    std::optional<GameRecord> replay;
    Cycles replayPause = PacedReplay::WatchablePause;  // before each of the replay's keys
    std::string program;                               // named in every record written
    GameRecorder::Today today = todaysDate;            // the date of each game recorded
  };

  RecordKeeping(Settings settings, std::ostream& diagnostics);
  RecordKeeping(const RecordKeeping&) = delete;
  RecordKeeping& operator=(const RecordKeeping&) = delete;

  // What hears of the run and, for a replay, types its keys.
  Session session();
  // Whether a replay went other than its record said: the program then ends with a failure.
  bool replayStrayed() const { return replay_ && !replay_->faithful(); }
  // Whether a finished game could not be written to the record file.
  bool gameNotRecorded() const { return gamesNotRecorded_ > 0; }

 private:
  std::optional<GameRecorder> recorder_;
  std::optional<RecordReplay> replay_;
  std::optional<PacedReplay> feed_;
  RunObservers watchers_;
  int gamesNotRecorded_ = 0;
};

}  // namespace zeltivor::records
