#include "platform/clock/frame_timings.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zeltivor {
namespace {

enum class Happening { KeysRead, FrameShown };

struct Event {
  Happening what;
  double atMilliseconds;
};

// A report line with its number taken out as "N".
struct Figure {
  std::string line;
  double milliseconds;
};

struct TimingCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Figure> expected;
};

const std::string FirstPicture = "timing: first picture N ms after start";
const std::string KeyToPicture = "timing: key to picture N ms";

std::vector<Figure> figuresOf(const std::string& report) {
  static const std::regex number(R"(\d+(\.\d+)?)");
  std::vector<Figure> figures;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (!std::regex_search(line, found, number)) {
      ADD_FAILURE() << "no number in: " << line;
      continue;
    }
    figures.push_back({found.prefix().str() + "N" + found.suffix().str(), std::stod(found.str())});
  }
  return figures;
}

TEST(FrameTimingsTest, ReportsTheFirstFrameAndTheFirstFrameAfterTheEarliestUnansweredKey) {
  using enum Happening;
  const TimingCase cases[] = {
      {"nothing shown yet", {{KeysRead, 5}}, {}},
      {"the first frame, from the start", {{FrameShown, 40}}, {{FirstPicture, 40}}},
      {"later frames without keys", {{FrameShown, 40}, {FrameShown, 57}}, {{FirstPicture, 40}}},
      {"a key and the frame after it",
       {{FrameShown, 40}, {KeysRead, 1000}, {FrameShown, 1002.5}},
       {{FirstPicture, 40}, {KeyToPicture, 2.5}}},
      {"keys read in two goes: from the first",
       {{FrameShown, 40}, {KeysRead, 1000}, {KeysRead, 1010}, {FrameShown, 1012}},
       {{FirstPicture, 40}, {KeyToPicture, 12}}},
      {"only the first frame after a key",
       {{FrameShown, 40}, {KeysRead, 1000}, {FrameShown, 1003}, {FrameShown, 1020}},
       {{FirstPicture, 40}, {KeyToPicture, 3}}},
      {"each key its own frame",
       {{FrameShown, 40},
        {KeysRead, 1000},
        {FrameShown, 1003},
        {KeysRead, 2000},
        {FrameShown, 2004}},
       {{FirstPicture, 40}, {KeyToPicture, 3}, {KeyToPicture, 4}}},
      {"a key typed before the first frame",
       {{KeysRead, 30}, {FrameShown, 40}},
       {{FirstPicture, 40}, {KeyToPicture, 10}}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream report;
    FrameTimings timings(report);
    for (const Event& event : c.events) {
      const auto at = static_cast<Cycles>(event.atMilliseconds * TimerHz / 1000.0);
      if (event.what == KeysRead) {
        timings.keysRead(at);
      } else {
        timings.frameShown(at);
      }
    }
    const std::vector<Figure> figures = figuresOf(report.str());
    ASSERT_EQ(figures.size(), c.expected.size()) << report.str();
    for (std::size_t i = 0; i < figures.size(); ++i) {
      EXPECT_EQ(figures[i].line, c.expected[i].line);
      EXPECT_NEAR(figures[i].milliseconds, c.expected[i].milliseconds, 0.01);
    }
  }
}

}  // namespace
}  // namespace zeltivor
