#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "records/game_record.h"

namespace zeltivor::records {

// Appends one game to a record file, making the file if there is none, on a line of its own.
// The game is written whole or not at all: when any of it cannot be written, the file is cut
// back to what it was. An error message if it could not be written.
std::optional<std::string> appendRecord(const std::string& path, const GameRecord& record);

// Game number `game` (from 1) of a record file, read up to that game and no further, or a
// one-line message that names the file and the line at fault. A damaged game before it is
// skipped and told on `warnings`, a line each for the first few.
std::variant<GameRecord, std::string> loadRecordedGame(const std::string& path, int game,
                                                       std::ostream& warnings);

}  // namespace zeltivor::records
