#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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

// One line for the player about a line of a kept file: "zeltivor: PATH:LINE: PROBLEM".
std::string lineMessage(const std::filesystem::path& path, int line, std::string_view problem);

// A kept file's path as messages show it.
std::string shownFile(const std::filesystem::path& path);

}  // namespace zeltivor::keeping
