#include "services/data_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace zeltivor {
namespace {

constexpr std::array<std::string_view, 2> Lines{" 1,100,2.5E3", " 1E20,7"};

TEST(DataReaderTest, ReadsTheValuesOfEveryLineInOrder) {
  DataReader data(Lines);
  EXPECT_EQ(data.readNumber(), 1.0f);
  EXPECT_EQ(data.readNumber(), 100.0f);
  EXPECT_EQ(data.readNumber(), 2500.0f);
  EXPECT_EQ(data.readNumber(), 1e20f);
  EXPECT_EQ(data.readNumber(), 7.0f);
}

TEST(DataReaderTest, RestoreReadsFromTheFirstValueAgain) {
  DataReader data(Lines);
  for (int i = 0; i < 4; ++i) data.readNumber();
  data.restore();
  EXPECT_EQ(data.readNumber(), 1.0f);
  EXPECT_EQ(data.readNumber(), 100.0f);
}

}  // namespace
}  // namespace zeltivor
