#include "platform/picture/png_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/private_folder.h"

namespace zeltivor {
namespace {

namespace fs = std::filesystem;

// A file that takes so many bytes and then refuses every write, as a full disk does.
struct RefusingFile {
  std::size_t room;
  std::size_t taken = 0;

  static ssize_t write(void* cookie, const char* /*bytes*/, std::size_t size) {
    auto& file = *static_cast<RefusingFile*>(cookie);
    if (file.taken + size > file.room) {
      errno = ENOSPC;
      return -1;
    }
    file.taken += size;
    return static_cast<ssize_t>(size);
  }

  std::FILE* open() {
    cookie_io_functions_t functions{nullptr, &RefusingFile::write, nullptr, nullptr};
    return fopencookie(this, "w", functions);
  }
};

// How many bytes the whole picture takes.
std::size_t pngSize(const Screen& screen) {
  RefusingFile roomy{1 << 20};
  std::FILE* file = roomy.open();
  EXPECT_TRUE(writeScreenPng(screen, file));
  std::fclose(file);
  return roomy.taken;
}

TEST(PngWriterTest, AFileThatRefusesBytesAnywhereIsAFailure) {
  const Screen screen;
  const std::size_t size = pngSize(screen);
  ASSERT_GT(size, 50u);
  for (const std::size_t room : {std::size_t{0}, std::size_t{8}, size / 2, size - 1}) {
    RefusingFile refusing{room};
    std::FILE* file = refusing.open();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(writeScreenPng(screen, file)) << "room " << room << " of " << size;
    std::fclose(file);
  }
}

class PngFolder : public ::testing::Test {
 protected:
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testing::PrivateFolder private_{"png"};
  const fs::path folder_ = private_.path();
};

TEST_F(PngFolder, APictureAppearsWholeUnderItsNameAndNothingElseStays) {
  const fs::path target = folder_ / "picture.png";
  std::ofstream(target) << "an older picture";
  EXPECT_EQ(writeScreenPng(Screen(), target.string()), "");
  EXPECT_EQ(files(), std::vector<std::string>{"picture.png"});
  std::ifstream written(target, std::ios::binary);
  std::string signature(8, '\0');
  written.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

TEST_F(PngFolder, ThroughALinkTheFileItNamesIsReplaced) {
  const fs::path target = folder_ / "real.png";
  std::ofstream(target) << "old";
  fs::create_symlink(target, folder_ / "link.png");
  EXPECT_EQ(writeScreenPng(Screen(), (folder_ / "link.png").string()), "");
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.png"));
  EXPECT_GT(fs::file_size(target), 50u);
}

TEST(PngWriterPathTest, WhatCannotBeWrittenIsSaidAndNoDeviceIsReplaced) {
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device"},
      {"/nonexistent/folder/x.png",
       "cannot write /nonexistent/folder/x.png: No such file or directory"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(writeScreenPng(Screen(), test.path), test.error);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace zeltivor
