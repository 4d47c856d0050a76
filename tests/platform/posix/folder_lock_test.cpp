#include "platform/posix/folder_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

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

TEST_F(FolderLockTest, AWaitingClaimIsHadOnceTheFirstIsLetGo) {
  using namespace std::chrono_literals;
  std::optional<FolderLock> first;
  first.emplace(std::get<FolderLock>(FolderLock::claim(folder.string())));
  auto waiting = std::async(std::launch::async, [this] {
    return std::holds_alternative<FolderLock>(FolderLock::await(folder.string(), 60s));
  });
  EXPECT_EQ(waiting.wait_for(20ms), std::future_status::timeout);
  first.reset();
  EXPECT_TRUE(waiting.get());
}

TEST_F(FolderLockTest, AWaitingClaimGivesUpAfterItsPatience) {
  const FolderLock first = std::move(std::get<FolderLock>(FolderLock::claim(folder.string())));
  const auto waited = FolderLock::await(folder.string(), std::chrono::milliseconds(30));
  ASSERT_TRUE(std::holds_alternative<int>(waited));
  EXPECT_EQ(std::get<int>(waited), EWOULDBLOCK);
}

TEST_F(FolderLockTest, WhatIsNoFolderCannotBeClaimed) {
  std::ofstream(folder / "file") << "x";
  const struct {
    fs::path path;
    int error;
  } cases[] = {{folder / "missing", ENOENT}, {folder / "file", ENOTDIR}};
  for (const auto& test : cases) {
    // Waiting does not wait on what no claim can ever have.
    const auto claimed = FolderLock::claim(test.path.string());
    const auto awaited = FolderLock::await(test.path.string(), std::chrono::hours(1));
    for (const auto* result : {&claimed, &awaited}) {
      ASSERT_TRUE(std::holds_alternative<int>(*result)) << test.path;
      EXPECT_EQ(std::get<int>(*result), test.error) << test.path;
    }
  }
}

}  // namespace
}  // namespace zeltivor::posix
