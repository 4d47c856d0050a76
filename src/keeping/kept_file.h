#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "platform/posix/folder_lock.h"

namespace zeltivor::keeping {

// A file the program keeps for the player (the settings, the statistics), as it was found.
struct KeptFile {
  enum class Found { Missing, Read, Unreadable };
  Found found = Found::Missing;
  std::string text;     // when read
  std::string problem;  // when unreadable: why, for a message
};

// Far more than the program ever writes: a larger file is not one of its own, and is not read.
inline constexpr std::size_t LargestKeptFile = 64 * 1024;

// Reads the file, without waiting on what is not a regular file (a pipe, a device).
KeptFile readKeptFile(const std::filesystem::path& path);

// The folder of a kept file held against every other run's change to a file in it, for as long as
// the lock lives: a run reads the file again and replaces it before another reads it, so that
// two runs that change it together both count. The folder is made when missing; another run's
// change is waited for, a few seconds at most. Why it cannot be had, if it cannot, as the
// system names the folder: a message shows it with shownText.
std::variant<posix::FolderLock, std::string> holdKeptFolder(const std::filesystem::path& path);

// One line for the player about a line of a kept file: "zeltivor: PATH:LINE: PROBLEM".
std::string lineMessage(const std::filesystem::path& path, int line, std::string_view problem);

// A kept file's path as messages show it.
std::string shownFile(const std::filesystem::path& path);

}  // namespace zeltivor::keeping
