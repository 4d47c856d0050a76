#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zeltivor {
namespace {

std::variant<CommandLine, CommandLineError> parse(std::vector<std::string_view> arguments) {
  return parseCommandLine(arguments);
}

TEST(CommandLineTest, NoArgumentsChooseTheFrontEndAutomatically) {
  const auto line = std::get<CommandLine>(parse({}));
  EXPECT_EQ(line.frontEnd, FrontEndChoice::Automatic);
  EXPECT_FALSE(line.help || line.version || line.trace || line.mute);
}

TEST(CommandLineTest, HeadlessRunTakesItsKeysAndOutputs) {
  const auto line = std::get<CommandLine>(parse({"--headless", "--keys", "ab{ENTER}", "--trace",
                                                 "--screenshot", "end.png", "--screenshots=dir"}));
  EXPECT_EQ(line.frontEnd, FrontEndChoice::Headless);
  EXPECT_EQ(line.keys, "ab{ENTER}");
  EXPECT_TRUE(line.trace);
  EXPECT_EQ(line.screenshot, "end.png");
  EXPECT_EQ(line.screenshotFolder, "dir");
}

TEST(CommandLineTest, WindowAndTerminalOptions) {
  const auto line =
      std::get<CommandLine>(parse({"--window", "--square-pixels", "--fullscreen", "--mute"}));
  EXPECT_EQ(line.frontEnd, FrontEndChoice::Window);
  EXPECT_TRUE(line.squarePixels && line.fullscreen && line.mute);
  EXPECT_EQ(std::get<CommandLine>(parse({"--terminal"})).frontEnd, FrontEndChoice::Terminal);
}

TEST(CommandLineTest, VolumeIsAWholeNumberFromZeroToHundred) {
  EXPECT_EQ(std::get<CommandLine>(parse({})).volume, std::nullopt);
  EXPECT_EQ(std::get<CommandLine>(parse({"--volume", "0"})).volume, 0);
  EXPECT_EQ(std::get<CommandLine>(parse({"--volume=100"})).volume, 100);
  EXPECT_EQ(std::get<CommandLine>(parse({"--terminal", "--volume", "25"})).volume, 25);
}

TEST(CommandLineTest, GameOptionsGoWithEveryFrontEnd) {
  EXPECT_EQ(std::get<CommandLine>(parse({})).game.opponent, Opponent::Classic);
  EXPECT_FALSE(std::get<CommandLine>(parse({})).game.markedCheckers);
  for (const std::string_view frontEnd : {"--window", "--terminal", "--text", "--headless"}) {
    const auto line =
        std::get<CommandLine>(parse({frontEnd, "--opponent=strong", "--marked-checkers"}));
    EXPECT_EQ(line.game.opponent, Opponent::Strong) << frontEnd;
    EXPECT_TRUE(line.game.markedCheckers) << frontEnd;
  }
  EXPECT_EQ(std::get<CommandLine>(parse({"--opponent", "classic"})).game.opponent,
            Opponent::Classic);
}

TEST(CommandLineTest, RecordAndReplayGoWithEveryFrontEnd) {
  const auto recorded = std::get<CommandLine>(parse({"--terminal", "--record", "games.txt"}));
  EXPECT_EQ(recorded.recordFile, "games.txt");
  EXPECT_FALSE(recorded.replayFile);
  const auto replayed =
      std::get<CommandLine>(parse({"--headless", "--trace", "--replay=games.txt", "--game", "12"}));
  EXPECT_EQ(replayed.replayFile, "games.txt");
  EXPECT_EQ(replayed.replayGame, 12);
  EXPECT_EQ(std::get<CommandLine>(parse({"--replay", "games.txt"})).replayGame, 1);
}

TEST(CommandLineTest, MistakesAreErrors) {
  const std::vector<std::vector<std::string_view>> mistakes{
      {"--bogus"},
      {"-x"},
      {"extra"},
      {"--keys"},
      {"--keys", "abc"},
      {"--trace"},
      {"--window", "--headless"},
      {"--mute=yes"},
      {"--screenshot"},
      {"--headless", "--keys", "a", "--keys", "b"},
      {"--headless", "--trace", "--trace"},
      {"--window", "--window"},
      {"--headless", "--keys", "--trace"},
      {"--headless", "--keys-file"},
      {"--headless", "--mute"},
      {"--headless", "--keys", "a", "--keys-file", "f"},
      {"--keys-file", "f"},
      {"--volume"},
      {"--volume", "101"},
      {"--volume", "-1"},
      {"--volume", "loud"},
      {"--volume=5%"},
      {"--volume="},
      {"--opponent"},
      {"--opponent", "Strong"},
      {"--opponent="},
      {"--marked-checkers=yes"},
      {"--headless", "--volume", "50"},
      {"--record"},
      {"--game", "2"},
      {"--replay", "f", "--game", "0"},
      {"--replay", "f", "--game", "-1"},
      {"--replay", "f", "--game", "2147483648"},
      {"--replay", "f", "--game", ""},
      {"--headless", "--replay", "f", "--keys", "abc"},
      {"--headless", "--replay", "f", "--keys-file", "keys.txt"}};
  for (const auto& arguments : mistakes) {
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << arguments.front();
    EXPECT_EQ(std::get<CommandLineError>(parsed).message.find('\n'), std::string::npos);
  }
}

// The window's options mean nothing elsewhere; only where the window may still be chosen
// (no front end named) are they taken.
TEST(CommandLineTest, WindowOnlyOptionsAreRefusedWithEveryOtherFrontEnd) {
  for (const std::string_view frontEnd : {"--terminal", "--text", "--headless"}) {
    for (const std::string_view option : {"--square-pixels", "--fullscreen"}) {
      const auto parsed = parse({frontEnd, option});
      ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << frontEnd << ' ' << option;
      EXPECT_EQ(std::get<CommandLineError>(parsed).message,
                "--square-pixels and --fullscreen go with the window only");
    }
  }
  EXPECT_TRUE(std::get<CommandLine>(parse({"--fullscreen", "--square-pixels"})).fullscreen);
}

TEST(CommandLineTest, KeysComeFromAFileOrStandardInput) {
  EXPECT_EQ(std::get<CommandLine>(parse({"--headless", "--keys-file", "k.txt"})).keysFile, "k.txt");
  EXPECT_EQ(std::get<CommandLine>(parse({"--headless", "--keys-file=-"})).keysFile, "-");
  // A value given with "=" may look like an option: it cannot be taken for one.
  EXPECT_EQ(std::get<CommandLine>(parse({"--headless", "--keys=--trace"})).keys, "--trace");
}

TEST(CommandLineTest, MuteGoesWithTheTerminalAsWithTheWindow) {
  EXPECT_TRUE(std::get<CommandLine>(parse({"--terminal", "--mute"})).mute);
}

// The player's kept settings are what a run has when no option says otherwise; an option wins
// for its run only.
TEST(CommandLineTest, OptionsOverTheKeptSettings) {
  Settings kept;
  kept.mute = true;
  kept.volume = 20;
  kept.fullscreen = true;
  kept.squarePixels = true;
  kept.game = {Opponent::Strong, true};
  const auto over = [&kept](std::vector<std::string_view> arguments) {
    return std::get<CommandLine>(parseCommandLine(arguments, kept));
  };
  const CommandLine plain = over({});
  EXPECT_TRUE(plain.mute && plain.fullscreen && plain.squarePixels && plain.game.markedCheckers);
  EXPECT_EQ(plain.volume, 20);
  EXPECT_EQ(plain.game.opponent, Opponent::Strong);
  EXPECT_EQ(over({"--opponent", "classic"}).game.opponent, Opponent::Classic);
  // A loudness asked for is sound asked for, over a kept mute, but not over --mute.
  const CommandLine loud = over({"--volume", "60"});
  EXPECT_FALSE(loud.mute);
  EXPECT_EQ(loud.volume, 60);
  EXPECT_TRUE(over({"--volume", "60", "--mute"}).mute);
  EXPECT_TRUE(over({"--mute", "--volume=60"}).mute);
  // The window's kept settings do not stop another front end from being chosen.
  EXPECT_EQ(over({"--terminal"}).frontEnd, FrontEndChoice::Terminal);
  // Nor does a kept volume or mute refuse a headless run, which keeps nothing.
  EXPECT_EQ(over({"--headless", "--keys", "a"}).frontEnd, FrontEndChoice::Headless);
}

TEST(CommandLineTest, StatisticsAreAskedForAlone) {
  EXPECT_TRUE(std::get<CommandLine>(parse({"--stats"})).statistics);
  EXPECT_FALSE(std::get<CommandLine>(parse({})).statistics);
  for (const std::string_view other : {"--text", "--headless", "--mute", "--opponent=strong"}) {
    for (const auto& arguments : {std::vector<std::string_view>{"--stats", other},
                                  std::vector<std::string_view>{other, "--stats"}}) {
      const auto parsed = parse(arguments);
      ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << other;
      EXPECT_EQ(std::get<CommandLineError>(parsed).message, "--stats goes alone") << other;
    }
  }
  EXPECT_TRUE(std::holds_alternative<CommandLineError>(parse({"--stats=yes"})));
}

}  // namespace
}  // namespace zeltivor
