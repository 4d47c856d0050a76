/*
 * Plays scripted games without a screen and checks what a SpokenAnnouncer says about them. A
 * helper hands a key script to playHeadless with the announcer attached and gives back the texts
 * it said, in order, with the run's trace. Two tests look further: one also records the calls that
 * stop speech, the other compares traces with and without the announcer. The scripts start alike:
 * abcd turns the four title pages, then y or n says who goes first.
 */
#include "platform/speech/spoken_announcer.h"

#include <gtest/gtest.h>

#include <algorithm>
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

Heard heard(const std::string& keys) {
  Heard result;
  // The callback keeps a reference to result, so result is declared before the announcer and
  // outlives it.
  SpokenAnnouncer announcer(
      [&result](const std::string& text) { result.announcements.push_back(text); });
  std::ostringstream trace, errors;
  EXPECT_EQ(headless::playHeadless(tracedKeys(keys), {&announcer, nullptr}, {trace, errors}), 0);
  result.trace = trace.str();
  return result;
}

const std::vector<std::string> TitlePages{
    "Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.",
    "In this game you are trying to join four checkers... Press any key to continue.",
    "to make a straight line. Press any key to continue.",
    "Press any key to continue.",
};

const std::string YourTurn = "Your turn. Press 1 to 8 to play a column, F1 to hear the board.";

TEST(SpokenAnnouncerTest, AGameIsHeardFromTheTitlesToPlayAgain) {
  const auto announcements = heard("abcdy9{F1}772117854151226n").announcements;
  std::vector<std::string> expected = TitlePages;
  const std::vector<std::string> game{
      "Do you want to go first? Yes or no.",
      YourTurn,
      "Press 1 to 8.",
      "The board is empty.",
      // The player's move and the computer's reply are one announcement.
      "You play column 7. Computer picks column 7.",
      "You play column 7. Computer picks column 8.",
  };
  expected.insert(expected.end(), game.begin(), game.end());
  // Strictly more, because the last announcement is checked on its own below and must lie beyond
  // this prefix of ten: four title pages and six from the game. It also keeps the iterator range
  // inside the vector.
  ASSERT_GT(announcements.size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(announcements.begin(), announcements.begin() + expected.size()),
      expected);
  // The winning move, the result and the question after it are heard together.
  EXPECT_EQ(announcements.back(), "You play column 6. You win! Play again? Yes or no.");
}

TEST(SpokenAnnouncerTest, AFullColumnAndTheBoardAreTold) {
  // Columns 7 and 8 fill up; then F1, and a key for the full column 7.
  const auto announcements = heard("abcdy777877784{F1}7").announcements;
  // The indexes below count from the end, past the titles and earlier moves. With fewer than three
  // announcements size() - 3 would wrap round to a huge unsigned index, so the test stops here.
  ASSERT_GE(announcements.size(), 3u);
  EXPECT_EQ(announcements[announcements.size() - 3], "You play column 4. Computer picks column 4.");
  EXPECT_EQ(announcements[announcements.size() - 2],
            "Row 1: 4 yours, 7 yours, 8 computer's. Row 2: 4 computer's, 7 computer's, 8 "
            "computer's. Row 3: 7 yours, 8 yours. Row 4: 7 yours, 8 computer's. Row 5: 7 "
            "computer's, 8 computer's. Row 6: 7 yours, 8 computer's. Row 7: 7 yours, 8 yours. "
            "Row 8: 7 yours, 8 computer's.");
  EXPECT_EQ(announcements.back(), "Column 7 is full.");
}

TEST(SpokenAnnouncerTest, ThePlayersTurnIsToldOnceAGame) {
  struct Case {
    std::string keys;
    std::string last;  // the last announcement
    long turnsTold;
  };
  const std::vector<Case> cases{
      {"abcdy", YourTurn, 1},
      // Neither a key that names no column, nor F1, nor the next turn tells it again.
      {"abcdy9{F1}7", "You play column 7. Computer picks column 7.", 1},
      // The computer first: its move, then the turn.
      {"abcdn", "Computer picks column 4. " + YourTurn, 1},
      // A new game tells it again.
      {"abcdy772117854151226yabcdy", YourTurn, 2},
  };
  for (const Case& test : cases) {
    const auto announcements = heard(test.keys).announcements;
    ASSERT_FALSE(announcements.empty()) << test.keys;
    EXPECT_EQ(announcements.back(), test.last) << test.keys;
    // Looks at the end of each text, since the turn may follow the computer's opening move within
    // one announcement.
    EXPECT_EQ(std::count_if(announcements.begin(), announcements.end(),
                            [](const std::string& said) { return said.ends_with(YourTurn); }),
              test.turnsTold)
        << test.keys;
  }
}

TEST(SpokenAnnouncerTest, OnlyATypedKeyStopsWhatIsBeingSaid) {
  std::vector<std::string> heard;
  // Speech and stops go into one list, so the expected value fixes their order as well as their
  // number. The six keys of abcdy4 give six stops: four after title pages, one after the question
  // and one after the turn.
  SpokenAnnouncer announcer([&heard](const std::string& text) { heard.push_back("say " + text); },
                            [&heard] { heard.push_back("stop"); });
  std::ostringstream trace, errors;
  ASSERT_EQ(headless::playHeadless(tracedKeys("abcdy4"), {&announcer, nullptr}, {trace, errors}),
            0);
  // Each key stops what came before it; the pages' letters and the checkers' falls stop nothing.
  std::vector<std::string> expected;
  for (const std::string& page : TitlePages)
    expected.insert(expected.end(), {"say " + page, "stop"});
  expected.insert(expected.end(),
                  {"say Do you want to go first? Yes or no.", "stop", "say " + YourTurn, "stop",
                   "say You play column 4. Computer picks column 5."});
  EXPECT_EQ(heard, expected);
}

TEST(SpokenAnnouncerTest, TheGameSeesEveryKeyAsAlways) {
  const std::string keys = "abcdy9{F1}772117854151226n";
  std::ostringstream trace, errors;
  EXPECT_EQ(headless::playHeadless(tracedKeys(keys), {}, {trace, errors}), 0);
  // The same script runs without and with the announcer; equal traces mean that it neither takes a
  // key from the game nor changes what the run records.
  EXPECT_EQ(heard(keys).trace, trace.str());
}

}  // namespace
}  // namespace zeltivor::speech
