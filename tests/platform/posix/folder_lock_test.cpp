#include "platform/posix/folder_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/scratch_folder.h"

namespace zeltivor::posix {
namespace {

namespace fs = std::filesystem;

using FolderLockTest = testing::ScratchFolder;

TEST_F(FolderLockTest, ASecondClaimFailsUntilTheFirstIsLetGo) {
  std::optional<FolderLock> first;
  first.emplace(std::get<FolderLock>(FolderLock::claim(folder.string())));
  const auto second = FolderLock::claim(folder.string());
  ASSERT_TRUE(std::holds_alternative<int>(second));
  EXPECT_EQ(std::get<int>(second), EWOULDBLOCK);
  first.reset();
  EXPECT_TRUE(std::holds_alternative<FolderLock>(FolderLock::claim(folder.string())));
  // Nothing of the claim stays behind in the folder.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FolderLockTest, AClaimMovedOnIsStillHeld) {
  auto claimed = FolderLock::claim(folder.string());
  const FolderLock kept(std::move(std::get<FolderLock>(claimed)));
  claimed = EINVAL;  // the moved-from claim is gone
  EXPECT_EQ(std::get<int>(FolderLock::claim(folder.string())), EWOULDBLOCK);
}

TEST_F(FolderLockTest, WhatIsNoFolderCannotBeClaimed) {
  std::ofstream(folder / "file") << "x";
  const struct {
    fs::path path;
    int error;
  } cases[] = {{folder / "missing", ENOENT}, {folder / "file", ENOTDIR}};
  for (const auto& test : cases) {
    const auto claimed = FolderLock::claim(test.path.string());
    ASSERT_TRUE(std::holds_alternative<int>(claimed)) << test.path;
    EXPECT_EQ(std::get<int>(claimed), test.error) << test.path;
  }
}

}  // namespace
}  // namespace zeltivor::posix
