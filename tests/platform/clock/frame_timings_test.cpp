#include "platform/clock/frame_timings.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zeltivor {
namespace {

enum class Happening { KeysRead, FrameShown, FrameWithTone, SoundStarted, SoundOnDevice, KeyWait };

// `at` in milliseconds; `also` is the start of a frame's tone, or when the device plays a
// sound's first sample.
struct Event {
  Happening what;
  double at = 0;
  double also = 0;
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
const std::string FrameAt = "timing: frame shown at N ms";
const std::string KeyToSample = "timing: key to first sample N ms";
const std::string SoundBehind = "timing: sound behind picture N ms";
const std::string KeyWaitAt = "timing: waiting for a key at N ms";

std::vector<Figure> figuresOf(const std::string& report) {
  static const std::regex number(R"(-?\d+(\.\d+)?)");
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

Cycles cycles(double milliseconds) {
  return static_cast<Cycles>(milliseconds * TimerHz / 1000.0);
}

void play(FrameTimings& timings, const Event& event) {
  switch (event.what) {
    case Happening::KeysRead:
      return timings.keysRead(cycles(event.at));
    case Happening::FrameShown:
      return timings.frameShown(cycles(event.at));
    case Happening::FrameWithTone:
      return timings.frameShown(cycles(event.at), cycles(event.also));
    case Happening::SoundStarted:
      return timings.soundStarted(cycles(event.at));
    case Happening::SoundOnDevice:
      return timings.soundBeganOnDevice(cycles(event.at), cycles(event.also));
    case Happening::KeyWait:
      return timings.keyWaitBegins(cycles(event.at));
  }
}

void expectReport(const TimingCase& c) {
  SCOPED_TRACE(c.name);
  std::ostringstream report;
  FrameTimings timings(report);
  for (const Event& event : c.events) play(timings, event);
  const std::vector<Figure> figures = figuresOf(report.str());
  ASSERT_EQ(figures.size(), c.expected.size()) << report.str();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(figures[i].line, c.expected[i].line);
    EXPECT_NEAR(figures[i].milliseconds, c.expected[i].milliseconds, 0.01);
  }
}

TEST(FrameTimingsTest, ReportsTheFirstFrameEveryFrameAndTheFirstFrameAfterTheEarliestKey) {
  using enum Happening;
  const TimingCase cases[] = {
      {"nothing shown yet", {{KeysRead, 5}}, {}},
      {"the first frame, from the start", {{FrameShown, 40}}, {{FirstPicture, 40}, {FrameAt, 40}}},
      {"later frames without keys",
       {{FrameShown, 40}, {FrameShown, 57}},
       {{FirstPicture, 40}, {FrameAt, 40}, {FrameAt, 57}}},
      {"a key and the frame after it",
       {{FrameShown, 40}, {KeysRead, 1000}, {FrameShown, 1002.5}},
       {{FirstPicture, 40}, {FrameAt, 40}, {KeyToPicture, 2.5}, {FrameAt, 1002.5}}},
      {"keys read in two goes: from the first",
       {{FrameShown, 40}, {KeysRead, 1000}, {KeysRead, 1010}, {FrameShown, 1012}},
       {{FirstPicture, 40}, {FrameAt, 40}, {KeyToPicture, 12}, {FrameAt, 1012}}},
      {"only the first frame after a key",
       {{FrameShown, 40}, {KeysRead, 1000}, {FrameShown, 1003}, {FrameShown, 1020}},
       {{FirstPicture, 40}, {FrameAt, 40}, {KeyToPicture, 3}, {FrameAt, 1003}, {FrameAt, 1020}}},
      {"each key its own frame",
       {{FrameShown, 40},
        {KeysRead, 1000},
        {FrameShown, 1003},
        {KeysRead, 2000},
        {FrameShown, 2004}},
       {{FirstPicture, 40},
        {FrameAt, 40},
        {KeyToPicture, 3},
        {FrameAt, 1003},
        {KeyToPicture, 4},
        {FrameAt, 2004}}},
      {"a key typed before the first frame",
       {{KeysRead, 30}, {FrameShown, 40}},
       {{FirstPicture, 40}, {KeyToPicture, 10}, {FrameAt, 40}}},
  };
  for (const TimingCase& c : cases) expectReport(c);
}

TEST(FrameTimingsTest, ReportsTheKeyToTheFirstSampleAndTheSoundBehindItsPicturesOnceASound) {
  using enum Happening;
  const TimingCase cases[] = {
      {"a key, its sound on the device: from the key to the hand-over",
       {{KeysRead, 1000}, {SoundStarted, 1001}, {SoundOnDevice, 1014, 1019}},
       {{KeyToSample, 14}}},
      {"a key that started no sound before the next key wait is owed none",
       {{KeysRead, 1000}, {KeyWait, 1500}, {SoundStarted, 3000}, {SoundOnDevice, 3014, 3019}},
       {{KeyWaitAt, 1500}}},
      {"the mean over a sound's pictures of how long after each its tone is heard",
       // Heard 18 ms behind the timeline: tones at 1005 and 1010 are heard at 1023 and 1028.
       {{SoundStarted, 1000},
        {FrameWithTone, 1020, 1005},
        {SoundOnDevice, 1010, 1018},
        {FrameWithTone, 1030, 1010},
        {KeyWait, 1040}},
       {{FirstPicture, 1020},
        {FrameAt, 1020},
        {FrameAt, 1030},
        {SoundBehind, 0.5},
        {KeyWaitAt, 1040}}},
      {"a sound ahead of its pictures, reported by the next sound",
       {{SoundStarted, 1000},
        {SoundOnDevice, 1010, 1010},
        {FrameWithTone, 1020, 1005},
        {SoundStarted, 2000}},
       {{FirstPicture, 1020}, {FrameAt, 1020}, {SoundBehind, -5}}},
      {"frames without tones count for no sound",
       {{SoundStarted, 1000}, {SoundOnDevice, 1010, 1018}, {FrameShown, 1020}, {KeyWait, 1030}},
       {{FirstPicture, 1020}, {FrameAt, 1020}, {KeyWaitAt, 1030}}},
      {"a sound the device never began reports nothing",
       {{SoundStarted, 1000}, {FrameWithTone, 1020, 1005}, {KeyWait, 1030}},
       {{FirstPicture, 1020}, {FrameAt, 1020}, {KeyWaitAt, 1030}}},
  };
  for (const TimingCase& c : cases) expectReport(c);
}

TEST(FrameTimingsTest, ReportsEachKeyWaitOnceWhenItBegins) {
  using enum Happening;
  const TimingCase cases[] = {
      {"told again while it waits", {{KeyWait, 100}, {KeyWait, 117}}, {{KeyWaitAt, 100}}},
      {"a wait after keys were read",
       {{KeyWait, 100}, {KeysRead, 900}, {KeyWait, 1400}, {KeyWait, 1417}},
       {{KeyWaitAt, 100}, {KeyWaitAt, 1400}}},
  };
  for (const TimingCase& c : cases) expectReport(c);
}

}  // namespace
}  // namespace zeltivor
