#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/private_folder.h"

namespace zeltivor::testing {

// An empty folder of the test's own, removed with it.
class ScratchFolder : public ::testing::Test {
 protected:
  PrivateFolder scratch{currentTestName()};
  const std::filesystem::path folder = scratch.path();
};

}  // namespace zeltivor::testing
