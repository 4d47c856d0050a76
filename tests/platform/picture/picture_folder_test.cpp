#include "platform/picture/picture_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "support/private_folder.h"

namespace zeltivor {
namespace {

namespace fs = std::filesystem;

// A home folder of its own for each test, and an environment that only knows what it is told.
class PicturesFolder : public ::testing::Test {
 protected:
  fs::path folder() const {
    return picturesFolder([this](const std::string& name) -> std::optional<std::string> {
      const auto found = variables_.find(name);
      return found != variables_.end() ? std::optional(found->second) : std::nullopt;
    });
  }
  void writeUserDirs(const fs::path& configFolder, const std::string& line) {
    fs::create_directories(configFolder);
    std::ofstream(configFolder / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   << line << '\n';
  }

  testing::PrivateFolder homeFolder_{testing::currentTestName()};
  const fs::path home_ = homeFolder_.path();
  std::map<std::string, std::string> variables_{{"HOME", home_.string()}};
};

TEST_F(PicturesFolder, TheDesktopsPicturesFolderComesFirst) {
  fs::create_directories(home_ / "Bilder");
  fs::create_directories(home_ / "Pictures");
  writeUserDirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  EXPECT_EQ(folder(), home_ / "Bilder");
}

TEST_F(PicturesFolder, TheUserDirsFileIsReadFromXdgConfigHome) {
  fs::create_directories(home_ / "shots");
  writeUserDirs(home_ / "elsewhere", "XDG_PICTURES_DIR=\"" + (home_ / "shots").string() + "\"");
  variables_["XDG_CONFIG_HOME"] = (home_ / "elsewhere").string();
  EXPECT_EQ(folder(), home_ / "shots");
}

TEST_F(PicturesFolder, AMissingDesktopFolderFallsBackToPicturesInHome) {
  fs::create_directories(home_ / "Pictures");
  writeUserDirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/Gone\"");
  EXPECT_EQ(folder(), home_ / "Pictures");
}

TEST_F(PicturesFolder, WithoutAnyPicturesFolderTheCurrentFolder) {
  EXPECT_EQ(folder(), fs::path("."));
  variables_.clear();
  EXPECT_EQ(folder(), fs::path("."));
}

TEST_F(PicturesFolder, ANameNoFileHasYet) {
  const auto when = std::chrono::system_clock::now();
  const fs::path first = unusedPicturePath(home_, when);
  EXPECT_EQ(first.parent_path(), home_);
  EXPECT_EQ(first.extension(), ".png");
  std::ofstream(first) << "taken";
  const fs::path second = unusedPicturePath(home_, when);
  EXPECT_NE(second, first);
  std::ofstream(second) << "taken";
  const fs::path third = unusedPicturePath(home_, when);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_FALSE(fs::exists(third));
}

TEST_F(PicturesFolder, TheFolderSetInTheEnvironmentComesFirst) {
  fs::create_directories(home_ / "set");
  fs::create_directories(home_ / "Pictures");
  variables_["XDG_PICTURES_DIR"] = (home_ / "set").string();
  EXPECT_EQ(folder(), home_ / "set");
}

TEST_F(PicturesFolder, EachSavedPictureGetsANameOfItsOwnAndSaysWhere) {
  setenv("XDG_PICTURES_DIR", home_.c_str(), 1);
  const Screen screen;
  const SavedPicture first = savePictureInPicturesFolder(screen);
  const SavedPicture second = savePictureInPicturesFolder(screen);
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(second.error, "");
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(first.path.parent_path(), home_);
  EXPECT_TRUE(fs::exists(first.path) && fs::exists(second.path));
  const std::string message = savedPictureMessage(first);
  EXPECT_TRUE(message.starts_with("zeltivor: saved the picture as ")) << message;
  EXPECT_TRUE(message.ends_with(first.path.filename().string() + "\n")) << message;
}

// The folder comes from the environment: what a terminal would obey is shown escaped, and a
// long path is cut at its start, where the file is not named.
TEST(SavedPictureMessage, SaysWhereOrWhyNotAsATerminalCanShowIt) {
  const struct {
    SavedPicture saved;
    std::string message;
  } cases[] = {
      {{"/home/ann/Pictures/zeltivor-1.png", ""},
       "zeltivor: saved the picture as /home/ann/Pictures/zeltivor-1.png\n"},
      {{"/tmp/a\x1b]0;title\a/zeltivor-1.png", ""},
       "zeltivor: saved the picture as /tmp/a\\x1b]0;title\\x07/zeltivor-1.png\n"},
      {{"/" + std::string(100, 'd') + "/zeltivor-1.png", ""},
       "zeltivor: saved the picture as ..." + std::string(45, 'd') + "/zeltivor-1.png\n"},
      {{"/nowhere/a.png", "cannot write /nowhere/a.png: No such file"},
       "zeltivor: picture not saved: cannot write /nowhere/a.png: No such file\n"},
  };
  for (const auto& test : cases) EXPECT_EQ(savedPictureMessage(test.saved), test.message);
}

}  // namespace
}  // namespace zeltivor
