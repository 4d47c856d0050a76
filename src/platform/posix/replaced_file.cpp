#include "platform/posix/replaced_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace zeltivor::posix {

namespace {

namespace fs = std::filesystem;

std::string reason(int error) {
  return std::strerror(error);
}

// The file a link names, however many links lead to it; the path itself when it is no link.
fs::path followedLinks(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path target = fs::weakly_canonical(path, error);
  return error ? path : target;
}

std::optional<std::string> writeAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return reason(errno);
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// Writes the new file under its temporary name, to the disk, with the old file's permissions.
std::optional<std::string> writeNewFile(const fs::path& temporary, const fs::path& path,
                                        std::string_view contents) {
  // Made anew, never opened through a link someone left under its name.
  const int descriptor =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return reason(errno);
  std::optional<std::string> error;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
    error = reason(errno);
  }
  if (!error) error = writeAll(descriptor, contents);
  if (!error && ::fsync(descriptor) != 0) error = reason(errno);
  if (::close(descriptor) != 0 && !error) error = reason(errno);
  return error;
}

// The rename itself reaches the disk once the folder that holds the name does.
void syncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Whether no process has this id: its writer is gone and nobody is writing under the name.
bool noLongerRuns(std::string_view processId) {
  pid_t id = 0;
  const auto [end, error] =
      std::from_chars(processId.data(), processId.data() + processId.size(), id);
  if (error != std::errc{} || end != processId.data() + processId.size() || id <= 0) return false;
  return ::kill(id, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files of the file's name that writers killed halfway left behind; those
// of a process that still runs are left to it.
void clearAbandonedTemporaries(const fs::path& folder, std::string_view prefix) {
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with(prefix) && noLongerRuns(std::string_view(name).substr(prefix.size()))) {
      ::unlink(entry->path().c_str());
    }
  }
}

}  // namespace

std::optional<std::string> makeFolders(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  struct stat found {};
  if (::stat(folder.c_str(), &found) == 0) {
    if (S_ISDIR(found.st_mode)) return std::nullopt;
    return folder.string() + " is not a folder";
  }
  if (errno != ENOENT) return folder.string() + ": " + reason(errno);
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (auto error = makeFolders(folder.parent_path())) return error;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot make the folder " + folder.string() + ": " + reason(errno);
  }
  return std::nullopt;
}

std::optional<std::string> replaceFile(const fs::path& path, std::string_view contents) {
  const fs::path target = followedLinks(path);
  const fs::path folder = target.parent_path();
  if (auto error = makeFolders(folder)) return error;
  // One name a process: two runs that write at once do not share a temporary file. A name left
  // by a run that crashed with the same process id is its own, and goes.
  const std::string temporaryPrefix = "." + target.filename().native() + ".new-";
  const fs::path temporary = folder / (temporaryPrefix + std::to_string(::getpid()));
  ::unlink(temporary.c_str());
  clearAbandonedTemporaries(folder, temporaryPrefix);
  if (auto error = writeNewFile(temporary, target, contents)) {
    ::unlink(temporary.c_str());
    return "cannot write " + target.string() + ": " + *error;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return "cannot replace " + target.string() + ": " + reason(error);
  }
  syncFolder(folder.empty() ? fs::path(".") : folder);
  return std::nullopt;
}

}  // namespace zeltivor::posix
