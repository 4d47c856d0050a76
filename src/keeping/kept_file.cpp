#include "keeping/kept_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/posix/replaced_file.h"
#include "shown_argument.h"

namespace zeltivor::keeping {

namespace fs = std::filesystem;

namespace {

// Why the last call failed, as the system says it; the streams do not always leave a reason.
std::string lastFailure() {
  return errno != 0 ? std::strerror(errno) : "the system refused it";
}

}  // namespace

KeptFile readKeptFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return {};
  const auto unreadable = [&path](const std::string& why) {
    return KeptFile{KeptFile::Found::Unreadable, {}, shownFile(path) + " " + why};
  };
  if (error) return unreadable("cannot be read: " + shownText(error.message()));
  if (status.type() != fs::file_type::regular) return unreadable("is not a regular file");
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return unreadable("cannot be read: " + lastFailure());
  // A file that says it is small may not be (those of /proc say nothing): read one byte past
  // the largest to know.
  std::string text(LargestKeptFile + 1, '\0');
  errno = 0;
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) return unreadable("cannot be read: " + lastFailure());
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > LargestKeptFile) {
    return unreadable("is larger than " + std::to_string(LargestKeptFile / 1024) + " KiB");
  }
  return {KeptFile::Found::Read, std::move(text), {}};
}

std::variant<posix::FolderLock, std::string> holdKeptFolder(const fs::path& path) {
  // Far longer than any run holds it: a holder that long is stopped or hung.
  constexpr std::chrono::seconds Patience{10};
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (auto error = posix::makeFolders(folder)) return *error;
  auto held = posix::FolderLock::await(folder.string(), Patience);
  if (const int* error = std::get_if<int>(&held)) {
    if (*error == EWOULDBLOCK) {
      return "another run of zeltivor has held " + folder.string() + " for " +
             std::to_string(Patience.count()) + " s";
    }
    return "cannot lock " + folder.string() + ": " + std::strerror(*error);
  }
  return std::move(std::get<posix::FolderLock>(held));
}

std::string lineMessage(const fs::path& path, int line, std::string_view problem) {
  return "zeltivor: " + shownFile(path) + ":" + std::to_string(line) + ": " + std::string(problem);
}

std::string shownFile(const fs::path& path) {
  return shownPath(path.string());
}

}  // namespace zeltivor::keeping
