#include "opponent/weight_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "services/data_reader.h"

namespace zeltivor {
namespace {

// Each built-in weight as its data line writes it, and the value it must load as: the nearest
// single-precision value, written out exactly (for the large weights not the decimal value).
struct BuiltInWeight {
  std::string_view text;
  double value;
};

constexpr std::array<BuiltInWeight, WeightTable::Size> BuiltInWeights{{
    {"1", 1.0},
    {"100", 100.0},
    {"500", 500.0},
    {"1E20", 100000002004087734272.0},
    {"1", 1.0},
    {"800", 800.0},
    {"4000", 4000.0},
    {"1E20", 100000002004087734272.0},
    {"1", 1.0},
    {"75", 75.0},
    {"900", 900.0},
    {"1E18", 999999984306749440.0},
    {"1", 1.0},
    {"450", 450.0},
    {"3000", 3000.0},
    {"1E18", 999999984306749440.0},
}};

// A data line as the program writes it: a blank, then the weights between commas.
std::string dataLineOf(std::size_t first, std::size_t count) {
  std::string line = " ";
  for (std::size_t i = first; i < first + count; ++i) {
    if (i > first) line += ',';
    line += BuiltInWeights[i].text;
  }
  return line;
}

TEST(WeightTableTest, DataLinesAreTheBuiltInTextCharacterForCharacter) {
  ASSERT_EQ(builtInWeightLines().size(), 2u);
  EXPECT_EQ(builtInWeightLines()[0], dataLineOf(0, 8));
  EXPECT_EQ(builtInWeightLines()[1], dataLineOf(8, 8));
}

TEST(WeightTableTest, FreshTableHoldsZeros) {
  const WeightTable table{};
  for (int index = 1; index <= WeightTable::Size; ++index) EXPECT_EQ(table.weight(index), 0.0f);
}

// How the table and the data stand when the built-in weights are loaded.
struct LoadCase {
  const char* name;
  void (*before)(WeightTable& table, DataReader& data);
};

class BuiltInWeightsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(BuiltInWeightsLoad, AsTheNearestSinglePrecisionValues) {
  DataReader data(builtInWeightLines());
  WeightTable table;
  GetParam().before(table, data);
  loadWeightTable(table, data);
  for (int index = 1; index <= WeightTable::Size; ++index) {
    EXPECT_EQ(static_cast<double>(table.weight(index)), BuiltInWeights[index - 1].value)
        << "weight " << index;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, BuiltInWeightsLoad,
    ::testing::Values(LoadCase{"AtTheStart", [](WeightTable&, DataReader&) {}},
                      // A replay: the data lines read again from their first value.
                      LoadCase{"AfterTheDataAreRestored",
                               [](WeightTable&, DataReader& data) {
                                 WeightTable first;
                                 loadWeightTable(first, data);
                                 data.restore();
                               }},
                      // As after resetProgramState: a table holding other values is filled anew.
                      LoadCase{"OverOtherValues",
                               [](WeightTable& table, DataReader&) {
                                 for (int index = 1; index <= WeightTable::Size; ++index) {
                                   table.setWeight(index, -7.0f);
                                 }
                               }}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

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
