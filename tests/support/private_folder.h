#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace zeltivor::testing {

// A new empty folder under the temporary directory that no other process has or can be given:
// mkdtemp makes it with a name of its own choosing, readable by this user alone, so that two
// runs of a test at once never meet. Removed with the object.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& purpose) : path_(make(purpose)) {}
  ~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static std::filesystem::path make(const std::string& purpose) {
    std::string name = "zeltivor-" + purpose + "-";
    // A slash would make the name a path: a parameterised test's name has one.
    std::replace(name.begin(), name.end(), '/', '-');
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "cannot make a folder " + pattern);
    }
    return pattern;
  }

  std::filesystem::path path_;
};

// The name of the test now running: a private folder named after it tells whoever finds one
// left over where it came from.
inline std::string currentTestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

}  // namespace zeltivor::testing
