#include "opponent/weight_table.h"

namespace zeltivor {

std::span<const std::string_view> builtInWeightLines() {
  static constexpr std::array<std::string_view, 2> Lines{
      " 1,100,500,1E20,1,800,4000,1E20",
      " 1,75,900,1E18,1,450,3000,1E18",
  };
  return Lines;
}

void loadWeightTable(WeightTable& table, DataReader& data) {
  for (int index = 1; index <= WeightTable::Size; ++index) {
    table.setWeight(index, data.readNumber());
  }
}

}  // namespace zeltivor
