#pragma once

#include <array>
#include <span>
#include <string_view>

#include "services/data_reader.h"

namespace zeltivor {

// The program's two built-in data lines of weights: 1 to 8 for the computer's own lines, 9 to 16
// for the human's lines that a move would cut.
std::span<const std::string_view> builtInWeightLines();

// Sixteen single-precision weights, numbered 1 to 16.
class WeightTable {
 public:
  static constexpr int Size = 16;
  float weight(int index) const { return weights_[index - 1]; }
  void setWeight(int index, float value) { weights_[index - 1] = value; }

 private:
  std::array<float, Size> weights_{};
};

// Fills weights 1 to 16 in order from the data lines' reading position onwards.
void loadWeightTable(WeightTable& table, DataReader& data);

}  // namespace zeltivor
