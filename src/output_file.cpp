#include "output_file.h"

#include <filesystem>
#include <system_error>

#include "shown_argument.h"

namespace zeltivor {

namespace {

std::string_view kindOf(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::directory:
      return "a folder";
    case file_type::block:
    case file_type::character:
      return "a device";
    case file_type::fifo:
      return "a pipe";
    case file_type::socket:
      return "a socket";
    default:
      return "something";
  }
}

}  // namespace

std::optional<std::string> refusedOutputFile(std::string_view option, const std::string& path) {
  if (path.empty()) return std::string(option) + " needs a file name";
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
    return std::nullopt;
  }
  return std::string(option) + " " + shownPath(path) + " is " + std::string(kindOf(status.type())) +
         ", not a regular file";
}

}  // namespace zeltivor
