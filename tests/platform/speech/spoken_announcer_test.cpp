/*
 * Plays scripted games headless with the announcer watching, and compares the texts it hands to
 * its callback with the expected ones. The same script is also played without a watcher, to show
 * that the two traces are equal.
 */
#include "platform/speech/spoken_announcer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_run.h"

namespace zeltivor::speech {
namespace {

struct Heard {
  std::vector<std::string> announcements;
  std::string trace;
};

Settings tracedKeys(const std::string& keys) {
  Settings settings;
  settings.keys = keys;
  settings.trace = true;
  return settings;
}

// The callback appends to the local result while playHeadless runs; the announcer is declared
// after result and so is gone before it. An exit code of 0 is expected even of a script that stops
// in the middle of a game.
Heard heard(const std::string& keys) {
  Heard result;
  SpokenAnnouncer announcer(
      [&result](const std::string& text) { result.announcements.push_back(text); });
  std::ostringstream trace, errors;
  EXPECT_EQ(headless::playHeadless(tracedKeys(keys), {&announcer, nullptr}, {trace, errors}), 0);
  result.trace = trace.str();
  return result;
}

// The second page's text runs on into the third's, and the fourth has nothing but the prompt.
const std::vector<std::string> TitlePages{
    "Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.",
    "In this game you are trying to join four checkers... Press any key to continue.",
    "to make a straight line. Press any key to continue.",
    "Press any key to continue.",
};

TEST(SpokenAnnouncerTest, AGameIsHeardFromTheTitlesToPlayAgain) {
  // The keys a to d end the four title pages, y takes the first move, 9 names no column and brings
  // "Press 1 to 8.", and F1 has the board told. The two 7s are the first moves; the n at the end
  // declines another game.
  const auto announcements = heard("abcdy9{F1}772117854151226n").announcements;
  std::vector<std::string> expected = TitlePages;
  const std::vector<std::string> game{
      "Do you want to go first? Yes or no.",
      "Press 1 to 8.",
      "Column 1: empty. Column 2: empty. Column 3: empty. Column 4: empty. Column 5: empty. "
      "Column 6: empty. Column 7: empty. Column 8: empty.",
      "You play column 7.",
      "Computer picks column 7.",
      "You play column 7.",
      "Computer picks column 8.",
  };
  expected.insert(expected.end(), game.begin(), game.end());
  // Must hold before the range below is built, which would otherwise run past the end of the
  // announcements.
  ASSERT_GT(announcements.size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(announcements.begin(), announcements.begin() + expected.size()),
      expected);
  // The result and the question after it are heard together.
  EXPECT_EQ(announcements.back(), "You win! Play again? Yes or no.");
}

TEST(SpokenAnnouncerTest, AFullColumnAndTheBoardAreTold) {
  // Columns 7 and 8 fill up; then F1, and a key for the full column 7.
  const auto announcements = heard("abcdy777877784{F1}7").announcements;
  // With fewer than three, the unsigned subtractions below would wrap round to huge indexes.
  ASSERT_GE(announcements.size(), 3u);
  EXPECT_EQ(announcements[announcements.size() - 3], "Computer picks column 4.");
  // Nine moves by each side: column 7 holds six of the player's and two of the computer's, column
  // 8 two and six, column 4 one of each.
  EXPECT_EQ(announcements[announcements.size() - 2],
            "Column 1: empty. Column 2: empty. Column 3: empty. Column 4: yours, computer's. "
            "Column 5: empty. Column 6: empty. Column 7: yours, computer's, yours, yours, "
            "computer's, yours, yours, yours. Column 8: computer's, computer's, yours, computer's, "
            "computer's, computer's, yours, computer's.");
  EXPECT_EQ(announcements.back(), "Column 7 is full.");
}

TEST(SpokenAnnouncerTest, TheGameSeesEveryKeyAsAlways) {
  const std::string keys = "abcdy9{F1}772117854151226n";
  std::ostringstream trace, errors;
  EXPECT_EQ(headless::playHeadless(tracedKeys(keys), {}, {trace, errors}), 0);
  EXPECT_EQ(heard(keys).trace, trace.str());
}

}  // namespace
}  // namespace zeltivor::speech
