#pragma once

#include <chrono>
#include <string>
#include <variant>

namespace zeltivor::posix {

// A folder claimed by this run for as long as the lock lives: a second claim, from this process
// or another, fails until then. The kernel lets go when the process ends, however it ends, so a
// run that crashed leaves nothing behind that would refuse the next one.
class FolderLock {
 public:
  // The claim on an existing folder, or the errno of why it cannot be had: EWOULDBLOCK while
  // another claim holds it.
  static std::variant<FolderLock, int> claim(const std::string& folder);
  // The claim once another's lets go, waiting for `patience` at most: EWOULDBLOCK after that.
  static std::variant<FolderLock, int> await(const std::string& folder,
                                             std::chrono::milliseconds patience);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
};

}  // namespace zeltivor::posix
