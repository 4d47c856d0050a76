#include "opponent/weight_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "services/data_reader.h"

namespace zeltivor {
namespace {

// The sixteen weights; a float literal is the nearest single-precision value.
constexpr std::array<float, WeightTable::Size> ExpectedWeights{
    1.0f, 100.0f, 500.0f, 1e20f, 1.0f, 800.0f, 4000.0f, 1e20f,
    1.0f, 75.0f,  900.0f, 1e18f, 1.0f, 450.0f, 3000.0f, 1e18f,
};

TEST(WeightTableTest, DataLinesAreTheBuiltInTextCharacterForCharacter) {
  ASSERT_EQ(builtInWeightLines().size(), 2u);
  EXPECT_EQ(builtInWeightLines()[0], std::string_view(" 1,100,500,1E20,1,800,4000,1E20"));
  EXPECT_EQ(builtInWeightLines()[1], std::string_view(" 1,75,900,1E18,1,450,3000,1E18"));
}

TEST(WeightTableTest, FreshTableHoldsZeros) {
  const WeightTable table{};
  for (int index = 1; index <= WeightTable::Size; ++index) EXPECT_EQ(table.weight(index), 0.0f);
}

TEST(WeightTableTest, LoadsTheSixteenWeightsAsNearestSinglePrecisionValues) {
  DataReader reader(builtInWeightLines());
  WeightTable table;
  loadWeightTable(table, reader);
  for (int index = 1; index <= WeightTable::Size; ++index) {
    EXPECT_EQ(table.weight(index), ExpectedWeights[index - 1]) << "weight " << index;
  }
  // The large weights are not the decimal values but their nearest floats.
  EXPECT_EQ(static_cast<double>(table.weight(12)), 999999984306749440.0);
  EXPECT_EQ(static_cast<double>(table.weight(16)), 999999984306749440.0);
  EXPECT_EQ(static_cast<double>(table.weight(4)), 100000002004087734272.0);
  EXPECT_EQ(static_cast<double>(table.weight(8)), 100000002004087734272.0);
}

TEST(WeightTableTest, ReplayAfterRestoreReadsTheSameValuesAgain) {
  DataReader reader(builtInWeightLines());
  WeightTable first;
  loadWeightTable(first, reader);
  reader.restore();
  WeightTable second;
  loadWeightTable(second, reader);
  for (int index = 1; index <= WeightTable::Size; ++index) {
    EXPECT_EQ(second.weight(index), first.weight(index)) << "weight " << index;
    EXPECT_EQ(second.weight(index), ExpectedWeights[index - 1]) << "weight " << index;
  }
}

TEST(WeightTableTest, ReloadingOverwritesEveryWeight) {
  // As after resetProgramState: a table holding other values is filled anew.
  WeightTable table;
  for (int index = 1; index <= WeightTable::Size; ++index) table.setWeight(index, -7.0f);
  DataReader reader(builtInWeightLines());
  loadWeightTable(table, reader);
  for (int index = 1; index <= WeightTable::Size; ++index) {
    EXPECT_EQ(table.weight(index), ExpectedWeights[index - 1]) << "weight " << index;
  }
}

TEST(WeightTableTest, FirstLineGivesWeightsOneToEightSecondLineNineToSixteen) {
  constexpr std::array<std::string_view, 2> Lines{" 1,2,3,4,5,6,7,8", " 9,10,11,12,13,14,15,16"};
  DataReader reader(Lines);
  WeightTable table;
  loadWeightTable(table, reader);
  for (int index = 1; index <= WeightTable::Size; ++index) {
    EXPECT_EQ(table.weight(index), static_cast<float>(index));
  }
}

}  // namespace
}  // namespace zeltivor
