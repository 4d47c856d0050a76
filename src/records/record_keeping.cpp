#include "records/record_keeping.h"

#include <ctime>

#include "records/record_file.h"

namespace zeltivor::records {

RecordKeeping::RecordKeeping(Settings settings, std::ostream& diagnostics) {
  if (settings.replay) {
    replay_.emplace(std::move(*settings.replay), diagnostics);
    feed_.emplace(*replay_, settings.replayPause);
    watchers_.add(&*replay_);
  }
  if (settings.recordFile) {
    // A game that cannot be written is said once a game; play goes on.
    recorder_.emplace(settings.program, std::move(settings.today),
                      [this, path = *settings.recordFile, &diagnostics](const GameRecord& game) {
                        if (auto error = appendRecord(path, game)) {
                          diagnostics << "zeltivor: " << *error << '\n';
                          ++gamesNotRecorded_;
                        }
                      });
    watchers_.add(&*recorder_);
  }
}

Session RecordKeeping::session() {
  if (!replay_ && !recorder_) return {};
  return {&watchers_, feed_ ? &*feed_ : nullptr};
}

std::string todaysDate() {
  // The standard library's own calendar: records make no calls of the operating system's, and
  // the program reads the time on one thread only.
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace zeltivor::records
