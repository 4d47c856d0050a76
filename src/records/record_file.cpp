#include "records/record_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "output_file.h"
#include "shown_argument.h"

namespace zeltivor::records {

namespace {

// Beyond these, the damaged games skipped on the way to the one asked for are only counted.
constexpr std::uint64_t MostSkippedGamesTold = 3;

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
  std::string text = endsInsideALine(path, sizeBefore) ? "\n" : "";
  text += formatRecord(record);
  const std::string failure = "cannot write the game record to " + shownPath(path) + ": ";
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

std::variant<GameRecord, std::string> loadRecordedGame(const std::string& path, int game,
                                                       std::ostream& warnings) {
  const std::string shown = shownPath(path);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return "cannot read " + shown + ": a folder";
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read " + shown + ": " + std::strerror(errno);
  RecordReader reader(file);
  std::uint64_t read = 0;
  std::uint64_t damaged = 0;
  const auto tellTheRestSkipped = [&] {
    if (damaged <= MostSkippedGamesTold) return;
    warnings << "zeltivor: " << shown << ": " << damaged - MostSkippedGamesTold
             << " more damaged games skipped\n";
  };
  while (auto entry = reader.next()) {
    auto* fault = std::get_if<RecordError>(&*entry);
    if (++read == static_cast<std::uint64_t>(game)) {
      tellTheRestSkipped();
      if (fault) return shown + ":" + std::to_string(fault->line) + ": " + fault->message;
      return std::move(std::get<GameRecord>(*entry));
    }
    if (fault && ++damaged <= MostSkippedGamesTold) {
      warnings << "zeltivor: " << shown << ":" << fault->line << ": " << fault->message << " (game "
               << read << ", skipped)\n";
    }
  }
  if (read == 0) return shown + ":1: no game in the file";
  tellTheRestSkipped();
  return shown + " holds " + std::to_string(read) + " game" + (read == 1 ? "" : "s") +
         ", not a game " + std::to_string(game);
}

}  // namespace zeltivor::records
