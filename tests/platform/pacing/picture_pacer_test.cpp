#include "platform/pacing/picture_pacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zeltivor {
namespace {

constexpr Cycles Refresh = TimerHz / 60;
constexpr Cycles Millisecond = cyclesFromMilliseconds(1);
// How often a falling checker draws a new picture: one tone of three 32nds of a tick.
constexpr Cycles FramePicture = 3 * CyclesPer32ndTick;

PicturePacer::PendingPicture pictureAt(std::uint64_t revision, Cycles due) {
  return {revision, Picture{}, 0, due, std::nullopt};
}

struct Shown {
  Cycles at;
  std::optional<std::uint64_t> revision;  // none for a redraw
};

// Draws a picture every `every` from `first` on, `count` of them, each due `holdBack` after it
// is drawn, and shows whatever is due whenever the pacer asks to be woken, `wakeLate` late.
std::vector<Shown> run(Cycles first, Cycles every, int count, Cycles holdBack,
                       Cycles wakeLate = 0) {
  PicturePacer pacer(Refresh);
  std::vector<Shown> shown;
  int drawn = 0;
  Cycles now = first;
  while (drawn < count || pacer.nextShowTime()) {
    const Cycles nextDrawing = first + drawn * every;
    const std::optional<Cycles> showTime = pacer.nextShowTime();
    if (drawn < count && (!showTime || nextDrawing <= *showTime + wakeLate)) {
      now = nextDrawing;
      pacer.hold(pictureAt(static_cast<std::uint64_t>(++drawn), now + holdBack));
      continue;
    }
    now = *showTime + wakeLate;
    const auto picture = pacer.takeShow(now);
    shown.push_back({now, picture ? std::optional(picture->revision) : std::nullopt});
  }
  return shown;
}

TEST(PicturePacerTest, PicturesThatKeepComingAreShownOnceARefreshOnASteadyGrid) {
  struct Case {
    const char* name;
    Cycles holdBack;
    Cycles wakeLate;
  };
  const Case cases[] = {
      {"shown as drawn", 0, 0},
      {"held back as far as a sound plays behind", 18 * Millisecond, 0},
      {"woken a little late every time", 0, Millisecond / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Cycles first = 1000 * Millisecond;
    const int count = 41;
    const std::vector<Shown> shown = run(first, FramePicture, count, c.holdBack, c.wakeLate);
    ASSERT_GE(shown.size(), 2u);
    // The first as soon as it is due, then one a refresh, each the newest due, the last one last.
    EXPECT_EQ(shown.front().at, first + c.holdBack + c.wakeLate);
    EXPECT_EQ(shown.front().revision, 1u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
      SCOPED_TRACE(i);
      // The grid starts from the first show, however late it was; wake-ups late by less than
      // its tolerance keep to it.
      EXPECT_EQ(shown[i].at - shown[i - 1].at, i == 1 ? Refresh + c.wakeLate : Refresh);
      ASSERT_TRUE(shown[i].revision.has_value());
      const Cycles newestDrawn = (shown[i].at - c.holdBack - first) / FramePicture + 1;
      EXPECT_EQ(*shown[i].revision,
                static_cast<std::uint64_t>(std::min<Cycles>(newestDrawn, count)));
    }
    EXPECT_EQ(shown.back().revision, static_cast<std::uint64_t>(count));
  }
}

TEST(PicturePacerTest, AShowLateByMoreThanAMillisecondStartsTheGridFromItself) {
  PicturePacer pacer(Refresh);
  pacer.hold(pictureAt(1, 0));
  ASSERT_TRUE(pacer.takeShow(0));
  pacer.hold(pictureAt(2, 0));
  EXPECT_EQ(pacer.nextShowTime(), Refresh);
  ASSERT_TRUE(pacer.takeShow(Refresh + Millisecond));  // within the tolerance: the grid holds
  pacer.hold(pictureAt(3, 0));
  EXPECT_EQ(pacer.nextShowTime(), 2 * Refresh);
  const Cycles late = 2 * Refresh + 3 * Millisecond;
  ASSERT_TRUE(pacer.takeShow(late));
  pacer.hold(pictureAt(4, 0));
  EXPECT_EQ(pacer.nextShowTime(), late + Refresh);
}

TEST(PicturePacerTest, APictureWaitsUntilItIsDueAndThoseAfterItUntilItIsShown) {
  PicturePacer pacer(Refresh);
  pacer.hold(pictureAt(1, 50 * Millisecond));
  pacer.hold(pictureAt(2, 10 * Millisecond));  // drawn later, so due no sooner
  EXPECT_EQ(pacer.newestRevision(), 2u);
  EXPECT_EQ(pacer.nextShowTime(), 50 * Millisecond);
  const auto shown = pacer.takeShow(50 * Millisecond);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->revision, 2u);
  EXPECT_EQ(pacer.nextShowTime(), std::nullopt);
  EXPECT_EQ(pacer.newestRevision(), 2u);
}

TEST(PicturePacerTest, ARedrawWaitsForTheNextRefreshAndShowsAPictureThatIsDueByThen) {
  PicturePacer pacer(Refresh);
  EXPECT_EQ(pacer.nextShowTime(), std::nullopt);
  pacer.hold(pictureAt(1, 0));
  ASSERT_TRUE(pacer.takeShow(0));
  pacer.redrawWanted();
  EXPECT_EQ(pacer.nextShowTime(), Refresh);
  EXPECT_EQ(pacer.takeShow(Refresh), std::nullopt);  // only the redraw
  pacer.redrawWanted();
  pacer.hold(pictureAt(2, Refresh + Millisecond));
  pacer.hold(pictureAt(3, 5 * Refresh));
  EXPECT_EQ(pacer.nextShowTime(), 2 * Refresh);
  const auto shown = pacer.takeShow(2 * Refresh);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->revision, 2u);
  EXPECT_EQ(pacer.nextShowTime(), 5 * Refresh);
}

// Shows a new picture at each refresh the pacer asks for, each taking `cost` to be out; returns
// when the next show may start.
Cycles showOnRequest(PicturePacer& pacer, std::uint64_t revision, Cycles cost) {
  pacer.hold(pictureAt(revision, 0));
  const Cycles start = *pacer.nextShowTime();
  EXPECT_TRUE(pacer.takeShow(start));
  pacer.showEnded(start + cost);
  pacer.hold(pictureAt(revision + 1, 0));
  return *pacer.nextShowTime();
}

TEST(PicturePacerTest, AShowThatTakesLongerThanUsualMovesTheNextARefreshAfterItsEnd) {
  PicturePacer pacer(Refresh);
  const Cycles usual = 4 * Millisecond;
  EXPECT_EQ(showOnRequest(pacer, 1, usual), Refresh);
  EXPECT_EQ(showOnRequest(pacer, 3, usual), 2 * Refresh);
  // Out 10 ms later than usual: the next starts so that it is out about a refresh after it.
  const Cycles slow = usual + 10 * Millisecond;
  EXPECT_EQ(showOnRequest(pacer, 5, slow), 2 * Refresh + slow - usual + Refresh - 2 * Millisecond);
  // Shows as quick as usual again keep to the grid from there.
  const Cycles shifted = showOnRequest(pacer, 7, usual);
  EXPECT_EQ(showOnRequest(pacer, 9, usual), shifted + Refresh);
  // Up to 2 ms longer keeps to the grid: the next is still out no sooner than 2 ms early.
  EXPECT_EQ(showOnRequest(pacer, 11, usual + 2 * Millisecond), shifted + 2 * Refresh);
}

TEST(PicturePacerTest, ShowsThatStaySlowerAreLearntAndKeepToTheGridAgain) {
  PicturePacer pacer(Refresh);
  Cycles next = showOnRequest(pacer, 1, 4 * Millisecond);
  std::uint64_t revision = 3;
  for (int show = 0; show < 40; ++show, revision += 2) {
    next = showOnRequest(pacer, revision, 10 * Millisecond);
  }
  EXPECT_EQ(showOnRequest(pacer, revision, 10 * Millisecond), next + Refresh);
}

}  // namespace
}  // namespace zeltivor
