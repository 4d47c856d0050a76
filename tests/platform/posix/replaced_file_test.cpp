#include "platform/posix/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/file_size_limit.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace zeltivor::posix {
namespace {

namespace fs = std::filesystem;

using ReplacedFileTest = testing::ScratchFolder;

using testing::contentsOf;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(ReplacedFileTest, MakesTheMissingFoldersPrivateAndTheFile) {
  const fs::path path = folder / "config" / "zeltivor" / "settings.ini";
  ASSERT_EQ(replaceFile(path, "fullscreen = true\n"), std::nullopt);
  EXPECT_EQ(contentsOf(path), "fullscreen = true\n");
  for (const fs::path& made : {folder / "config", folder / "config" / "zeltivor"}) {
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
  EXPECT_EQ(namesIn(path.parent_path()), std::set<std::string>{"settings.ini"});
}

TEST_F(ReplacedFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  const fs::path path = folder / "settings.ini";
  testing::writeFile(path, "a much longer old text than the new one\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(replaceFile(path, "new\n"), std::nullopt);
  EXPECT_EQ(contentsOf(path), "new\n");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"settings.ini"});
}

TEST_F(ReplacedFileTest, AFileThatIsALinkIsReplacedWhereTheLinkLeads) {
  fs::create_directory(folder / "dotfiles");
  testing::writeFile(folder / "dotfiles" / "settings.ini", "old\n");
  fs::create_symlink(folder / "dotfiles" / "settings.ini", folder / "settings.ini");
  ASSERT_EQ(replaceFile(folder / "settings.ini", "new\n"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder / "settings.ini"));
  EXPECT_EQ(contentsOf(folder / "dotfiles" / "settings.ini"), "new\n");
}

// A write that fails in any of these ways leaves the old file byte for byte, and nothing beside.
struct FailedWrite {
  const char* what;
  std::function<void(const fs::path& folder)> arrange;  // the file is folder/file
  std::function<std::optional<std::string>(const fs::path& path)> replace;
};

std::optional<std::string> replacedWithLongText(const fs::path& path) {
  return replaceFile(path, std::string(4096, 'x'));
}

TEST_F(ReplacedFileTest, AFailedWriteLeavesTheOldFileAsItWasAndNothingBeside) {
  const FailedWrite cases[] = {
      {"a full disk (a file size limit)", [](const fs::path&) {},
       [](const fs::path& path) {
         const testing::FileSizeLimit full(100);
         return replacedWithLongText(path);
       }},
      {"a folder where the file's own folder should be",
       [](const fs::path& at) { fs::create_directories(at / "sub" / "file"); },
       [](const fs::path& path) {
         return replacedWithLongText(path.parent_path() / "sub" / "file");
       }},
      {"a file where a folder on the way should be", [](const fs::path&) {},
       [](const fs::path& path) { return replacedWithLongText(path / "below" / "settings.ini"); }},
  };
  for (const FailedWrite& failure : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "file";
    testing::writeFile(path, "the old text\nkept\n");
    failure.arrange(folder);
    const std::set<std::string> before = namesIn(folder);
    const auto error = failure.replace(path);
    ASSERT_TRUE(error.has_value()) << failure.what;
    EXPECT_FALSE(error->empty()) << failure.what;
    EXPECT_EQ(contentsOf(path), "the old text\nkept\n") << failure.what;
    EXPECT_EQ(namesIn(folder), before) << failure.what;
  }
}

TEST_F(ReplacedFileTest, AFolderInPlaceOfTheFileIsLeftAndSaid) {
  fs::create_directories(folder / "settings.ini" / "inside");
  const auto error = replaceFile(folder / "settings.ini", "new\n");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("settings.ini"), std::string::npos) << *error;
  EXPECT_TRUE(fs::is_directory(folder / "settings.ini" / "inside"));
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"settings.ini"});
}

TEST_F(ReplacedFileTest, AReadOnlyFolderRefusesTheNewFileAndKeepsTheOld) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  testing::writeFile(folder / "settings.ini", "old\n");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const auto error = replaceFile(folder / "settings.ini", "new\n");
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(contentsOf(folder / "settings.ini"), "old\n");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"settings.ini"});
}

}  // namespace
}  // namespace zeltivor::posix
