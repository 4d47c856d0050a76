#include "command_line.h"

#include <gtest/gtest.h>

#include <string_view>
#include <variant>
#include <vector>

namespace zeltivor::headless {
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

TEST(CommandLineTest, MistakesAreErrors) {
  const std::vector<std::vector<std::string_view>> mistakes{{"--bogus"},
                                                            {"-x"},
                                                            {"extra"},
                                                            {"--keys"},
                                                            {"--keys", "abc"},
                                                            {"--trace"},
                                                            {"--window", "--headless"},
                                                            {"--mute=yes"},
                                                            {"--screenshot"},
                                                            {"--volume"},
                                                            {"--volume", "101"},
                                                            {"--volume", "-1"},
                                                            {"--volume", "loud"},
                                                            {"--volume=5%"},
                                                            {"--volume="}};
  for (const auto& arguments : mistakes) {
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << arguments.front();
    EXPECT_EQ(std::get<CommandLineError>(parsed).message.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace zeltivor::headless
