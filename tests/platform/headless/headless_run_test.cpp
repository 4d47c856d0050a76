#include "platform/headless/headless_run.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/folder_lock.h"
#include "services/palette.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace zeltivor::headless {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::vector<std::string> trace;
  std::string errors;
};

// The headless part of the settings, in the order the tests give them.
struct HeadlessOptions {
  std::string keys;
  std::optional<std::string> keysFile;
  bool trace = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> screenshotFolder;
};

Settings settingsOf(const HeadlessOptions& options) {
  Settings settings;
  settings.frontEnd = FrontEndChoice::Headless;
  settings.keys = options.keys;
  settings.keysFile = options.keysFile;
  settings.trace = options.trace;
  settings.screenshot = options.screenshot;
  settings.screenshotFolder = options.screenshotFolder;
  return settings;
}

int runHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& errors) {
  return playHeadless(settingsOf(options), Session{}, Console{out, errors});
}

Outcome runWith(const HeadlessOptions& options) {
  std::ostringstream out, errors;
  const int exitCode = runHeadless(options, out, errors);
  Outcome outcome{exitCode, {}, errors.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) outcome.trace.push_back(line);
  return outcome;
}

Outcome traced(const std::string& keys) {
  return runWith({keys, {}, true, {}, {}});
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

using testing::ScratchFolder;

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
  const Outcome run = runWith({"abcdn", {}, false, {}, {}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.trace.empty());
}

TEST_F(ScratchFolder, OnePictureAtEveryWaitInThePaletteInForce) {
  const Outcome run = runWith({"abcdy4", {}, false, {}, (folder / "shots").string()});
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
  const Outcome run = runWith({"abcdn", {}, false, file.string(), {}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const RgbPicture picture = readPng(file);
  ASSERT_EQ(picture.width, 320);
  EXPECT_EQ(picture.pixels[173 * 320 + 138], PaletteColours[0][2]);  // the computer's opening
}

TEST_F(ScratchFolder, APictureThatCannotBeWrittenIsReported) {
  const Outcome run = runWith({"a", {}, false, (folder / "missing" / "end.png").string(), {}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("cannot write"), std::string::npos);
}

// A stream that takes so many bytes and then fails every write, as a full disk does.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (taken.size() == room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    taken += static_cast<char>(c);
    return c;
  }

 private:
  std::size_t room_;
};

TEST(HeadlessTraceTest, ATraceThatCannotBeWrittenEndsTheRunWithOneLine) {
  for (const std::size_t room : {std::size_t{0}, std::size_t{10}, std::size_t{200}}) {
    FailingAfter failing(room);
    std::ostream out(&failing);
    std::ostringstream errors;
    EXPECT_EQ(runHeadless({"abcdy12345678n", {}, true, {}, {}}, out, errors), 1) << room;
    EXPECT_EQ(errors.str(), "zeltivor: cannot write the trace: No space left on device\n") << room;
    EXPECT_EQ(failing.taken.size(), room);
  }
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST_F(ScratchFolder, EveryPictureThatCannotBeWrittenIsReportedAndLeavesNoFile) {
  fs::create_directories(folder / "shots");
  Outcome run;
  {
    const testing::FileSizeLimit limit(100);
    run = runWith({"abcdn", {}, false, (folder / "end.png").string(), (folder / "shots").string()});
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
  EXPECT_NE(run.errors.find("shots/0001.png: File too large (and 5 more pictures)"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("end.png: File too large"), std::string::npos) << run.errors;
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
}

TEST_F(ScratchFolder, AScreenshotFolderWithPicturesOfAnEarlierRunIsRefused) {
  const struct {
    std::string file;
    int exitCode;
  } cases[] = {{"0001.png", 2}, {"12345.png", 2}, {"notes.txt", 0}, {"001.png", 0}};
  for (const auto& test : cases) {
    fs::remove_all(folder / "shots");
    fs::create_directories(folder / "shots");
    std::ofstream(folder / "shots" / test.file) << "x";
    const Outcome run = runWith({"abcdn", {}, false, {}, (folder / "shots").string()});
    EXPECT_EQ(run.exitCode, test.exitCode) << test.file << ": " << run.errors;
    if (test.exitCode == 2) {
      EXPECT_NE(run.errors.find(test.file), std::string::npos) << run.errors;
      EXPECT_EQ(filesIn(folder / "shots").size(), 1u) << test.file;
    }
  }
}

// Two runs at once into one folder would write over each other's pictures.
TEST_F(ScratchFolder, AScreenshotFolderInUseByAnotherRunIsRefused) {
  const auto other = posix::FolderLock::claim(folder.string());
  ASSERT_TRUE(std::holds_alternative<posix::FolderLock>(other));
  const Outcome run = runWith({"abcdn", {}, false, {}, folder.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("is in use by another run"), std::string::npos) << run.errors;
  EXPECT_TRUE(filesIn(folder).empty());
}

struct KeyFileCase {
  std::string content;
  int exitCode;
  std::string lastLine;  // of the trace, or the start of the error
};

TEST_F(ScratchFolder, AKeyFileIsReadAsTheSameNotationAcrossLines) {
  const KeyFileCase cases[] = {
      {"abcdy1234\n5678n\n", 0, "exit"},
      {"abcd\nn", 0, "end"},
      {"ab\r\ncd{ENT", 2, "zeltivor: bad --keys-file: unclosed '{' at position 7"},
      {"abcdy{NOPE}", 2, "zeltivor: bad --keys-file: unknown key name {NOPE}"},
      {"ab\tcd", 2, "zeltivor: bad --keys-file: character 9 at position 3"},
      {"", 0, "end"},
  };
  for (const KeyFileCase& test : cases) {
    const fs::path file = folder / "keys";
    std::ofstream(file, std::ios::binary) << test.content;
    const Outcome run = runWith({"", file.string(), true, {}, {}});
    EXPECT_EQ(run.exitCode, test.exitCode) << test.content;
    if (test.exitCode == 0) {
      ASSERT_FALSE(run.trace.empty());
      EXPECT_EQ(run.trace.back(), test.lastLine);
    } else {
      EXPECT_TRUE(run.trace.empty()) << "a bad script must run nothing";
      EXPECT_EQ(run.errors.rfind(test.lastLine, 0), 0u) << run.errors;
    }
  }
}

// A file that opens is read, whatever an earlier call left in errno: removing a folder leaves
// EISDIR there, the very error that tells a folder given as the key file.
TEST_F(ScratchFolder, AKeyFileIsReadWhateverErrnoHeldBefore) {
  const fs::path file = folder / "keys";
  std::ofstream(file, std::ios::binary) << "abcdn";
  errno = EISDIR;
  const Outcome run = runWith({"", file.string(), true, {}, {}});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.trace, traced("abcdn").trace);
}

// A FIFO is read once, as the run goes, by a writer that may still be writing.
Outcome runFromFifo(const fs::path& fifo, const std::string& content) {
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << content; });
  const Outcome run = runWith({"", fifo.string(), true, {}, {}});
  writer.join();
  return run;
}

TEST_F(ScratchFolder, AKeyFileFromAFifoPlaysItsKeys) {
  const Outcome typed = traced("abcdy1234n");
  const Outcome fed = runFromFifo(folder / "keys", "abcd\ny1234\nn\n");
  EXPECT_EQ(fed.exitCode, 0) << fed.errors;
  EXPECT_EQ(fed.trace, typed.trace);
}

TEST_F(ScratchFolder, AMistakeFoundAsAStreamIsReadEndsTheRunThere) {
  const Outcome run = runFromFifo(folder / "keys", "abcdy\n12{NOPE}34");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.errors, "zeltivor: bad --keys-file: unknown key name {NOPE} at position 9\n");
  // The keys before the mistake are played, and the trace does not say they ran out.
  std::vector<std::string> played(traced("abcdy12").trace);
  ASSERT_EQ(played.back(), "end");
  played.pop_back();
  EXPECT_EQ(run.trace, played);
}

TEST_F(ScratchFolder, AKeyFileThatCannotBeReadIsReported) {
  const Outcome run = runWith({"", (folder / "none").string(), false, {}, {}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("cannot read --keys-file"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace zeltivor::headless
