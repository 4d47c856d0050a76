#include "records/record_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "output_file.h"

namespace zeltivor::records {

namespace {

// Whether the last of the file's `size` bytes is other than a line break: a game appended
// there would join that line.
bool endsInsideALine(const std::string& path, std::uintmax_t size) {
  if (size == 0) return false;
  std::ifstream file(path, std::ios::binary);
  file.seekg(-1, std::ios::end);
  char last = '\n';
  return file.get(last) && last != '\n';
}

// Takes back what a failed write added: the file cut to the size it had, or gone if it was new.
std::error_code undoAppend(const std::string& path, bool existed, std::uintmax_t size) {
  std::error_code error;
  if (existed) {
    std::filesystem::resize_file(path, size, error);
  } else {
    std::filesystem::remove(path, error);
  }
  return error;
}

}  // namespace

std::optional<std::string> appendRecord(const std::string& path, const GameRecord& record) {
  // Refused before play; looked at again because opening a pipe that appeared since would wait.
  if (auto refusal = refusedOutputFile("--record", path)) {
    return "cannot write the game record: " + *refusal;
  }
  std::error_code ignored;
  const bool existed = std::filesystem::exists(path, ignored);
  const std::uintmax_t sizeBefore = existed ? std::filesystem::file_size(path, ignored) : 0;
  const std::string text = (endsInsideALine(path, sizeBefore) ? "\n" : "") + formatRecord(record);
  const std::string failure = "cannot write the game record to " + path + ": ";
  std::ofstream file(path, std::ios::app | std::ios::binary);
  if (!file) return failure + std::strerror(errno);
  file << text;
  file.close();
  if (!file.fail()) return std::nullopt;
  const int writeError = errno;
  if (const std::error_code undo = undoAppend(path, existed, sizeBefore)) {
    return failure + std::strerror(writeError) +
           "; and the part written could not be taken back (" + undo.message() + ")";
  }
  return failure + std::strerror(writeError);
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
