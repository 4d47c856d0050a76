#include "platform/headless/headless_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "services/palette.h"

namespace zeltivor::headless {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::vector<std::string> trace;
  std::string errors;
};

Outcome runWith(HeadlessOptions options) {
  std::ostringstream out, errors;
  const int exitCode = runHeadless(options, out, errors);
  Outcome outcome{exitCode, {}, errors.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) outcome.trace.push_back(line);
  return outcome;
}

Outcome traced(const std::string& keys) {
  return runWith({keys, true, {}, {}});
}

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

RgbPicture readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbPicture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    picture.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return picture;
}

class ScratchFolder : public ::testing::Test {
 protected:
  ScratchFolder()
      : folder(fs::temp_directory_path() /
               ("zeltivor-headless-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~ScratchFolder() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST(HeadlessTraceTest, WaitsKeysRowsTonesAndTheEndAreTraced) {
  const Outcome run = traced("{F1}{{{ENTER}{ESC}n");
  EXPECT_EQ(run.exitCode, 0);
  const auto& t = run.trace;
  EXPECT_NE(std::find(t.begin(), t.end(), "key {F1}"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "key {{"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "key {ENTER}"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "tone 990 3"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "row 25 \"      COMPUTER PICKS COLUMN  4\""), t.end());
  EXPECT_EQ(std::count(t.begin(), t.end(), "wait"), 6);  // 4 pages, question, first move
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], "wait");
  EXPECT_EQ(t.back(), "end");
}

TEST(HeadlessTraceTest, EveryKeyIsPrecededByTheWaitThatTookIt) {
  const Outcome run = traced("abcdy1x2");
  std::string previous;
  for (const std::string& line : run.trace) {
    if (line.rfind("key ", 0) == 0) {
      EXPECT_EQ(previous, "wait") << line;
    }
    previous = line;
  }
}

TEST(HeadlessTraceTest, AnEndedProgramTracesExitAndNotEnd) {
  const Outcome run = traced("abcdy12345678nEXTRA");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.trace.back(), "exit");
  EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), "end"), 0);
  EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), "key E"), 0);
}

TEST(HeadlessTraceTest, ABadKeyScriptRunsNothing) {
  const Outcome run = traced("ab{NOPE}");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.trace.empty());
  EXPECT_NE(run.errors.find("{NOPE}"), std::string::npos);
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
}

TEST(HeadlessTraceTest, WithoutTraceNothingIsWritten) {
  const Outcome run = runWith({"abcdn", false, {}, {}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.trace.empty());
}

TEST_F(ScratchFolder, OnePictureAtEveryWaitInThePaletteInForce) {
  const Outcome run = runWith({"abcdy4", false, {}, (folder / "shots").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(folder / "shots")) shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());
  ASSERT_EQ(shots.size(), 7u);  // 4 pages, question, two moves
  EXPECT_EQ(shots.front().filename(), "0001.png");
  EXPECT_EQ(shots.back().filename(), "0007.png");
  const RgbPicture last = readPng(shots.back());
  ASSERT_EQ(last.width, 320);
  ASSERT_EQ(last.height, 200);
  const auto& colours = PaletteColours[0];
  for (const Rgb& pixel : last.pixels) {
    EXPECT_TRUE(std::find(colours.begin(), colours.end(), pixel) != colours.end());
  }
  // The human's checker rests in column 4, row 1: a solid brown ellipse.
  EXPECT_EQ(last.pixels[173 * 320 + 138], colours[3]);
  // The computer's answer, in column 5, row 1: red.
  EXPECT_EQ(last.pixels[173 * 320 + 170], colours[2]);
  // The title letter 'Z' of the first page is in its hole on the first picture.
  const RgbPicture first = readPng(shots.front());
  int textPixels = 0;
  for (int y = 8; y < 16; ++y) {
    for (int x = 40; x < 48; ++x) textPixels += first.pixels[y * 320 + x] == colours[3];
  }
  EXPECT_GT(textPixels, 8);
}

TEST_F(ScratchFolder, TheEndPictureIsWritten) {
  const fs::path file = folder / "end.png";
  const Outcome run = runWith({"abcdn", false, file.string(), {}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const RgbPicture picture = readPng(file);
  ASSERT_EQ(picture.width, 320);
  EXPECT_EQ(picture.pixels[173 * 320 + 138], PaletteColours[0][2]);  // the computer's opening
}

TEST_F(ScratchFolder, APictureThatCannotBeWrittenIsReported) {
  const Outcome run = runWith({"a", false, (folder / "missing" / "end.png").string(), {}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace zeltivor::headless
