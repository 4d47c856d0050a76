#include "platform/posix/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace zeltivor::posix {

std::variant<FolderLock, int> FolderLock::claim(const std::string& folder) {
  // The folder itself is locked, not a file in it: nothing is left in it afterwards.
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(descriptor);
    return error;
  }
  return FolderLock(descriptor);
}

std::variant<FolderLock, int> FolderLock::await(const std::string& folder,
                                                std::chrono::milliseconds patience) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Holders let go within milliseconds: look again soon, then less often.
  std::chrono::milliseconds pause = 1ms;
  for (;;) {
    auto claimed = claim(folder);
    const int* error = std::get_if<int>(&claimed);
    if (!error || *error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      return claimed;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FolderLock::~FolderLock() {
  // Closing the folder's only descriptor lets the lock go.
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace zeltivor::posix
