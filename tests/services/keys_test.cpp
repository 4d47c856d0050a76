#include "services/keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace zeltivor {
namespace {

struct AltCase {
  char unshifted;
  std::optional<Key> expected;
};

class KeyWithAlt : public ::testing::TestWithParam<AltCase> {};

TEST_P(KeyWithAlt, GivesTheScanCodeOfTheKeysPlace) {
  EXPECT_EQ(keyWithAlt(GetParam().unshifted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWithAlt,
    ::testing::Values(AltCase{'q', extendedKey(16)}, AltCase{'p', extendedKey(25)},
                      AltCase{'a', extendedKey(30)}, AltCase{'l', extendedKey(38)},
                      AltCase{'z', extendedKey(44)}, AltCase{'m', extendedKey(50)},
                      AltCase{'1', extendedKey(120)}, AltCase{'9', extendedKey(128)},
                      AltCase{'0', extendedKey(129)}, AltCase{'-', extendedKey(130)},
                      AltCase{'=', extendedKey(131)}, AltCase{';', std::nullopt},
                      AltCase{'Q', std::nullopt}, AltCase{'\0', std::nullopt}));

}  // namespace
}  // namespace zeltivor
