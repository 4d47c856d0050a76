#include "records/record_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace zeltivor::records {

std::optional<std::string> appendRecord(const std::string& path, const GameRecord& record) {
  std::ofstream file(path, std::ios::app | std::ios::binary);
  file << formatRecord(record);
  file.flush();
  if (!file) return "cannot write the game record to " + path + ": " + std::strerror(errno);
  return std::nullopt;
}

std::variant<GameRecord, std::string> loadRecordedGame(const std::string& path, int game) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read " + path + ": " + std::strerror(errno);
  auto read = readRecords(file);
  if (const auto* error = std::get_if<RecordError>(&read)) {
    return path + ":" + std::to_string(error->line) + ": " + error->message;
  }
  auto& games = std::get<std::vector<GameRecord>>(read);
  if (game < 1 || static_cast<std::size_t>(game) > games.size()) {
    return path + " holds " + std::to_string(games.size()) + " game" +
           (games.size() == 1 ? "" : "s") + ", not a game " + std::to_string(game);
  }
  return std::move(games[static_cast<std::size_t>(game) - 1]);
}

}  // namespace zeltivor::records
