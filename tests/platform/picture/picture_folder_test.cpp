#include "platform/picture/picture_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace zeltivor {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it) for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

class PicturesFolderTest : public ::testing::Test {
 protected:
  PicturesFolderTest()
      : home_(fs::temp_directory_path() / ("zeltivor-home-" + std::to_string(getpid()))) {
    fs::remove_all(home_);
    fs::create_directories(home_ / ".config");
  }
  ~PicturesFolderTest() override { fs::remove_all(home_); }
  fs::path home_;
};

TEST_F(PicturesFolderTest, TheXdgFolderThenPicturesInHomeThenTheCurrentFolder) {
  const ScopedVariable home("HOME", home_.string());
  const ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  const ScopedVariable pictures("XDG_PICTURES_DIR", std::nullopt);
  EXPECT_EQ(picturesFolder(), fs::path("."));
  fs::create_directories(home_ / "Pictures");
  EXPECT_EQ(picturesFolder(), home_ / "Pictures");
  fs::create_directories(home_ / "Bilder");
  std::ofstream(home_ / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(picturesFolder(), home_ / "Bilder");
}

TEST_F(PicturesFolderTest, EachSavedPictureGetsANameOfItsOwn) {
  const ScopedVariable pictures("XDG_PICTURES_DIR", home_.string());
  const Screen screen;
  const SavedPicture first = savePictureInPicturesFolder(screen);
  const SavedPicture second = savePictureInPicturesFolder(screen);
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(second.error, "");
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(fs::path(first.path).parent_path(), home_);
  EXPECT_TRUE(fs::exists(first.path) && fs::exists(second.path));
}

}  // namespace
}  // namespace zeltivor
