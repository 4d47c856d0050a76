#include "platform/libretro/core_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zeltivor::libretro {
namespace {

CoreState sampleState() {
  CoreState state;
  state.game = {Opponent::Strong, true};
  state.frames = 900;
  state.controls = {0x0101, true, 6, true, 0x8000'0000'0000'0003};
  state.keys = {{10, "y"}, {10, extendedKey(72)}, {400, "4"}, {899, "\r"}};
  return state;
}

std::vector<std::uint8_t> written(const CoreState& state) {
  std::vector<std::uint8_t> bytes(stateSize());
  writeState(state, bytes);
  return bytes;
}

TEST(CoreStateTest, ReadsBackWhatWasWritten) {
  const CoreState state = sampleState();
  const auto read = readState(written(state));
  ASSERT_TRUE(std::holds_alternative<CoreState>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<CoreState>(read), state);
}

// A state saved before the pad's mark was shown has its flag clear: the mark starts hidden.
TEST(CoreStateTest, AStateWithoutTheMarkShownReadsWithItHidden) {
  CoreState state = sampleState();
  state.controls.markShown = false;
  const auto bytes = written(state);
  EXPECT_EQ(bytes[8], 1) << "the pointer held alone";
  const auto read = readState(bytes);
  ASSERT_TRUE(std::holds_alternative<CoreState>(read)) << std::get<std::string>(read);
  EXPECT_FALSE(std::get<CoreState>(read).controls.markShown);
  EXPECT_TRUE(std::get<CoreState>(read).controls.pointerHeld);
}

TEST(CoreStateTest, AFullStateFitsItsSize) {
  CoreState state;
  state.frames = MostFramesSaved;
  state.keys.assign(MostKeysSaved, FrameKey{static_cast<std::uint32_t>(MostFramesSaved - 1), "8"});
  const auto read = readState(written(state));
  ASSERT_TRUE(std::holds_alternative<CoreState>(read));
  EXPECT_EQ(std::get<CoreState>(read).keys.size(), MostKeysSaved);
}

// Rewrites a state's checksum after a change, as a state made elsewhere would have it, so that
// the reader must find what is wrong by the contents. CRC-32 as zlib computes it, from its
// definition.
void resealed(std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (auto byte = bytes.begin(); byte != bytes.end() - 4; ++byte) {
    crc ^= *byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (std::size_t index = 0; index < 4; ++index) {
    bytes[bytes.size() - 4 + index] = static_cast<std::uint8_t>(crc >> (8 * index));
  }
}

struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
  bool reseal;
  const char* reason;
};

class DamagedState : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedState, IsRefusedWithItsReason) {
  std::vector<std::uint8_t> bytes = written(sampleState());
  GetParam().apply(bytes);
  if (GetParam().reseal) resealed(bytes);
  const auto read = readState(bytes);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_NE(std::get<std::string>(read).find(GetParam().reason), std::string::npos)
      << std::get<std::string>(read);
}

// Offsets: magic 0, version 4, opponent 5, marked checkers 6, column 7, flags 8, buttons 9,
// frames 11, key count 19, held keyboard keys 23, keys 31.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedState,
    ::testing::Values(
        Damage{"Truncated", [](auto& bytes) { bytes.pop_back(); }, false, "size"},
        Damage{"Empty", [](auto& bytes) { bytes.clear(); }, false, "size"},
        Damage{"FlippedBit", [](auto& bytes) { bytes[30] ^= 4; }, false, "checksum"},
        Damage{"OtherMagic", [](auto& bytes) { bytes[0] = 'X'; }, true, "begin"},
        Damage{"OtherVersion", [](auto& bytes) { bytes[4] = 4; }, true, "another version"},
        // A state of the first version, which held no game options: two bytes shorter.
        Damage{"FirstVersion",
               [](auto& bytes) {
                 bytes[4] = 1;
                 bytes.resize(bytes.size() - 2);
               },
               true, "another version"},
        // A state of the second version, which held no keyboard keys: eight bytes shorter.
        Damage{"SecondVersion",
               [](auto& bytes) {
                 bytes[4] = 2;
                 bytes.resize(bytes.size() - 8);
               },
               true, "another version"},
        Damage{"OpponentTwo", [](auto& bytes) { bytes[5] = 2; }, true, "game options"},
        Damage{"MarkedCheckersTwo", [](auto& bytes) { bytes[6] = 2; }, true, "game options"},
        Damage{"ColumnNine", [](auto& bytes) { bytes[7] = 9; }, true, "controls"},
        Damage{"UnknownControlFlag", [](auto& bytes) { bytes[8] = 4; }, true, "controls"},
        Damage{"TooLong", [](auto& bytes) { bytes[18] = 1; }, true, "longer"},
        Damage{"TooManyKeys", [](auto& bytes) { bytes[22] = 1; }, true, "more keys"},
        Damage{"KeyOfTwoCharacters", [](auto& bytes) { bytes[36] = 'x'; }, true, "no key"},
        Damage{"KeyOfNothing", [](auto& bytes) { bytes[35] = 0; }, true, "no key"},
        Damage{"KeyAfterTheEnd", [](auto& bytes) { bytes[51] = 1; }, true, "order"},
        Damage{"KeysOutOfOrder", [](auto& bytes) { bytes[38] = 2; }, true, "order"},
        Damage{"BytesAfterTheKeys", [](auto& bytes) { bytes[200] = 1; }, true, "after"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltivor::libretro
