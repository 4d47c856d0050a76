#include "platform/libretro/core_options.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zeltivor::libretro {
namespace {

using Held = std::map<std::string, std::string>;  // what the front end holds, by key

CoreOptions chosenFrom(const Held& held) {
  return chosenOptions([&](const char* key) -> std::optional<std::string_view> {
    const auto value = held.find(key);
    if (value == held.end()) return std::nullopt;
    return value->second;
  });
}

struct ChosenCase {
  const char* name;
  Held held;
  GameOptions game;
};

class ChosenGameOptions : public ::testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenGameOptions, AreReadFromTheFrontEndsValues) {
  EXPECT_EQ(chosenFrom(GetParam().held).game, GetParam().game);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ChosenGameOptions,
    ::testing::Values(
        ChosenCase{"NoneHeld", {}, {}},
        ChosenCase{"Strong", {{"zeltivor_opponent", "strong"}}, {Opponent::Strong, false}},
        ChosenCase{"Classic", {{"zeltivor_opponent", "classic"}}, {Opponent::Classic, false}},
        ChosenCase{"UnknownOpponent", {{"zeltivor_opponent", "Strong "}}, {}},
        ChosenCase{"EmptyOpponent", {{"zeltivor_opponent", ""}}, {}},
        ChosenCase{"Marked", {{"zeltivor_marked_checkers", "on"}}, {Opponent::Classic, true}},
        ChosenCase{"UnknownMark", {{"zeltivor_marked_checkers", "yes"}}, {}},
        ChosenCase{"Both",
                   {{"zeltivor_opponent", "strong"}, {"zeltivor_marked_checkers", "on"}},
                   {Opponent::Strong, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The values of an option as the front end offers them: "Description; first|second|...".
std::vector<std::string> offeredValues(std::string_view key) {
  for (const retro_variable* option = optionDeclarations(); option->key != nullptr; ++option) {
    if (option->key != key) continue;
    std::vector<std::string> values;
    std::string_view rest = std::string_view(option->value);
    rest.remove_prefix(rest.find("; ") + 2);
    for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos;
         rest.remove_prefix(bar + 1)) {
      values.emplace_back(rest.substr(0, bar));
    }
    values.emplace_back(rest);
    return values;
  }
  return {};
}

// Each value offered is one the core understands, and tells a choice of its own; the first,
// which the front end takes when the player chose none, is the original game.
TEST(CoreOptionsTest, TheOfferedGameOptionsGiveEveryChoiceTheDefaultFirst) {
  const auto opponents = offeredValues("zeltivor_opponent");
  const auto marks = offeredValues("zeltivor_marked_checkers");
  ASSERT_EQ(opponents.size(), 2u);
  ASSERT_EQ(marks.size(), 2u);
  std::set<std::pair<Opponent, bool>> choices;
  for (const std::string& opponent : opponents) {
    for (const std::string& mark : marks) {
      const GameOptions game =
          chosenFrom({{"zeltivor_opponent", opponent}, {"zeltivor_marked_checkers", mark}}).game;
      if (opponent == opponents.front() && mark == marks.front()) {
        EXPECT_EQ(game, GameOptions{});
      }
      choices.insert({game.opponent, game.markedCheckers});
    }
  }
  EXPECT_EQ(choices.size(), 4u);
}

}  // namespace
}  // namespace zeltivor::libretro
