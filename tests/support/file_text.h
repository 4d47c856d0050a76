#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zeltivor::testing {

// A file's bytes, all of them; empty when it cannot be read.
inline std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Makes the file hold these bytes and nothing else.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace zeltivor::testing
