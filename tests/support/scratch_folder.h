#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zeltivor::testing {

// An empty folder of the test's own, named after it and removed with it.
class ScratchFolder : public ::testing::Test {
 protected:
  ScratchFolder()
      : folder(std::filesystem::temp_directory_path() /
               ("zeltivor-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~ScratchFolder() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

}  // namespace zeltivor::testing
