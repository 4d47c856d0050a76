#include "keeping/kept_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>

#include "keeping/kept_file.h"
#include "support/file_size_limit.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace zeltivor::keeping {
namespace {

namespace fs = std::filesystem;

using testing::contentsOf;

// The kept settings that matter here, in one comparable value.
struct Kept {
  std::optional<int> volume;
  bool mute = false;
  bool squarePixels = false;
  bool fullscreen = false;
  Opponent opponent = Opponent::Classic;
  bool markedCheckers = false;
  friend bool operator==(const Kept&, const Kept&) = default;
};

// The defaults but for mute on, and maybe a volume.
Kept muted(std::optional<int> volume = std::nullopt) {
  Kept kept;
  kept.mute = true;
  kept.volume = volume;
  return kept;
}

Kept keptOf(const Settings& settings) {
  return {settings.volume,     settings.mute,          settings.squarePixels,
          settings.fullscreen, settings.game.opponent, settings.game.markedCheckers};
}

struct Read {
  Kept kept;
  std::string said;
};

Read readText(const std::string& text) {
  std::ostringstream said;
  const Settings settings =
      settingsFromText(text, "/home/p/.config/zeltivor/settings.ini", {}, said);
  return {keptOf(settings), said.str()};
}

TEST(KeptSettingsTest, EverySettingIsReadFromItsLine) {
  const Read read = readText(
      "# mine\n"
      "volume = 70\n"
      "mute=true\n"
      "  square-pixels =\ttrue  \n"
      "fullscreen = true\r\n"
      "opponent = strong\n"
      "\n"
      "marked-checkers = true");
  EXPECT_EQ(read.kept, (Kept{70, true, true, true, Opponent::Strong, true}));
  EXPECT_EQ(read.said, "");
}

TEST(KeptSettingsTest, AByteOrderMarkBeginningTheFileIsNoPartOfItsFirstLine) {
  const std::string mark = "\xef\xbb\xbf";
  const struct {
    std::string text;
    Read read;
  } cases[] = {
      {mark + "mute = true\n", {muted(), ""}},
      {mark + "# mine\nmute = true\n", {muted(), ""}},
      {mark + "\r\nmute = true", {muted(), ""}},
      {mark, {}},
      // Only the file's start may have it: elsewhere it is part of the line.
      {"mute = true\n" + mark + "volume = 5\n",
       {muted(),
        "zeltivor: /home/p/.config/zeltivor/settings.ini:2: unknown setting "
        "'\\xef\\xbb\\xbfvolume'; ignored\n"}},
  };
  for (const auto& c : cases) {
    const Read read = readText(c.text);
    EXPECT_EQ(read.kept, c.read.kept) << c.text;
    EXPECT_EQ(read.said, c.read.said) << c.text;
  }
  EXPECT_EQ(withFullscreen(mark + "fullscreen = false\n", true), mark + "fullscreen = true\n");
  EXPECT_EQ(withFullscreen(mark + "mute = true\n", true),
            mark + "mute = true\nfullscreen = true\n");
}

TEST(KeptSettingsTest, EachLineThatCannotBeUsedIsNamedAndItsDefaultKept) {
  const std::string path = "zeltivor: /home/p/.config/zeltivor/settings.ini:";
  struct Case {
    const char* what;
    std::string text;
    Kept kept;
    std::string said;
  };
  const Case cases[] = {
      {"a volume out of range", "volume = 101\nmute = true\n", muted(),
       path + "1: volume is a whole number from 0 to 100, not '101'; the default is used\n"},
      {"a volume that is no number",
       "volume = loud\n",
       {},
       path + "1: volume is a whole number from 0 to 100, not 'loud'; the default is used\n"},
      {"a truth that is neither", "fullscreen = yes\nmute = true\n", muted(),
       path + "1: fullscreen is true or false, not 'yes'; the default is used\n"},
      {"an unknown opponent",
       "opponent = wild\n",
       {},
       path + "1: opponent is classic or strong, not 'wild'; the default is used\n"},
      {"an unknown key", "mute = true\nsound = off\n", muted(),
       path + "2: unknown setting 'sound'; ignored\n"},
      {"a line with no value",
       "mute\n",
       {},
       path + "1: 'mute' is not a line of the form key = value; ignored\n"},
      {"binary junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0=\n",
                   11) +
           "mute = true\n",
       muted(), path + "1: not text: '\\x7fELF\\x02\\x01\\x01\\x00\\x00='; ignored\n"},
      {"an overlong line", "volume = " + std::string(300, '1') + "\nmute = true\n", muted(),
       path + "1: a line longer than 256 characters; ignored\n"},
      {"a key set twice", "mute = true\nvolume = 5\nmute = false\n", muted(5),
       path + "3: mute is set again (first on line 1); ignored\n"},
      {"no final line break", "mute = true\nvolume = 9", muted(9), ""},
      {"an empty file", "", {}, ""},
      {"blanks and comments only", "\n  \n# volume = 3\n\t\n", {}, ""},
      {"a section heading", "[zeltivor]\nmute = true\n", muted(),
       path + "1: '[zeltivor]' is not a line of the form key = value; ignored\n"},
      {"several at once, in the file's order",
       "\x01\nfoo = 1\nvolume = -1\n",
       {},
       path + "1: not text: '\\x01'; ignored\n" + path + "2: unknown setting 'foo'; ignored\n" +
           path + "3: volume is a whole number from 0 to 100, not '-1'; the default is used\n"},
  };
  for (const Case& c : cases) {
    const Read read = readText(c.text);
    EXPECT_EQ(read.kept, c.kept) << c.what;
    EXPECT_EQ(read.said, c.said) << c.what;
  }
}

TEST(KeptSettingsTest, FullscreenIsChangedInItsLineAndEveryOtherLineKept) {
  struct Case {
    const char* what;
    std::string before;
    bool fullscreen;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"its line changed", "# mine\nvolume = 3\nfullscreen = false\nfoo = bar\n", true,
       "# mine\nvolume = 3\nfullscreen = true\nfoo = bar\n"},
      {"a damaged value mended", "fullscreen = maybe\n", false, "fullscreen = false\n"},
      {"the first of two changed", "fullscreen = true\nfullscreen = true\n", false,
       "fullscreen = false\nfullscreen = true\n"},
      {"a carriage return kept", "fullscreen  =  false\r\nmute = true\r\n", true,
       "fullscreen = true\r\nmute = true\r\n"},
      {"added at the end", "mute = true\n", true, "mute = true\nfullscreen = true\n"},
      {"added after a last line without its break", "mute = true", true,
       "mute = true\nfullscreen = true\n"},
      {"added to an empty file", "", false, "fullscreen = false\n"},
      {"damaged lines kept as they were", "\x01\x02\nvolume = 999\n", true,
       "\x01\x02\nvolume = 999\nfullscreen = true\n"},
      {"nothing when it says so already", "fullscreen = true\n", true, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(withFullscreen(c.before, c.fullscreen), c.after) << c.what;
}

using KeptSettingsFileTest = testing::ScratchFolder;

TEST_F(KeptSettingsFileTest, AMissingFileLeavesTheDefaultsWithoutAWord) {
  std::ostringstream said;
  Settings defaults;
  defaults.volume = 12;
  const Settings settings = loadSettings(folder / "settings.ini", defaults, said);
  Kept expected;
  expected.volume = 12;
  EXPECT_EQ(keptOf(settings), expected);
  EXPECT_EQ(said.str(), "");
}

TEST_F(KeptSettingsFileTest, AFileThatCannotBeReadIsSaidInOneLineAndTheDefaultsUsed) {
  struct Case {
    const char* what;
    void (*arrange)(const fs::path& path);
    const char* said;
  };
  const Case cases[] = {
      {"a folder in its place", [](const fs::path& path) { fs::create_directory(path); },
       "is not a regular file; the settings are the defaults\n"},
      {"a file that fails to read (/proc/self/mem)",
       [](const fs::path& path) { fs::create_symlink("/proc/self/mem", path); },
       "cannot be read: Input/output error; the settings are the defaults\n"},
      {"a file larger than 64 KiB",
       [](const fs::path& path) {
         testing::writeFile(path, "mute = true\n" + std::string(70'000, '#'));
       },
       "is larger than 64 KiB; the settings are the defaults\n"},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / "settings.ini";
    fs::remove_all(path);
    c.arrange(path);
    std::ostringstream said;
    const Settings settings = loadSettings(path, {}, said);
    EXPECT_EQ(keptOf(settings), Kept{}) << c.what;
    EXPECT_EQ(said.str(), "zeltivor: " + shownFile(path) + " " + c.said) << c.what;
  }
}

TEST_F(KeptSettingsFileTest, AFileWithoutReadPermissionIsSaidInOneLine) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  testing::writeFile(folder / "settings.ini", "mute = true\n");
  fs::permissions(folder / "settings.ini", fs::perms::none);
  std::ostringstream said;
  EXPECT_EQ(keptOf(loadSettings(folder / "settings.ini", {}, said)), Kept{});
  EXPECT_NE(said.str().find("cannot be read: Permission denied"), std::string::npos) << said.str();
}

TEST_F(KeptSettingsFileTest, RememberedFullscreenMakesTheFileAndItsFoldersWhenMissing) {
  const fs::path path = folder / "config" / "zeltivor" / "settings.ini";
  std::ostringstream said;
  rememberFullscreen(path, true, said);
  EXPECT_EQ(said.str(), "");
  std::ostringstream again;
  EXPECT_TRUE(loadSettings(path, {}, again).fullscreen);
  EXPECT_EQ(again.str(), "") << "the file made reads back without a word";
  EXPECT_EQ(contentsOf(path).substr(0, 1), "#") << "it opens with what it may hold";
}

TEST_F(KeptSettingsFileTest, RememberedFullscreenReadsTheFileAgainAndKeepsThePlayersLines) {
  const fs::path path = folder / "settings.ini";
  testing::writeFile(path, "# my own\nvolume = 30\nnext-version-key = 1\n");
  std::ostringstream said;
  rememberFullscreen(path, true, said);
  EXPECT_EQ(said.str(), "");
  EXPECT_EQ(contentsOf(path), "# my own\nvolume = 30\nnext-version-key = 1\nfullscreen = true\n");
  rememberFullscreen(path, false, said);
  EXPECT_EQ(contentsOf(path), "# my own\nvolume = 30\nnext-version-key = 1\nfullscreen = false\n");
}

TEST_F(KeptSettingsFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  const fs::path path = folder / "settings.ini";
  const std::string large = "mute = true\n" + std::string(70'000, '#');
  testing::writeFile(path, large);
  std::ostringstream said;
  rememberFullscreen(path, true, said);
  EXPECT_EQ(contentsOf(path), large);
  EXPECT_EQ(said.str(),
            "zeltivor: fullscreen not remembered: " + shownFile(path) + " is larger than 64 KiB\n");
}

TEST_F(KeptSettingsFileTest, ALinkOrAFileOfSomethingElseIsNeverWritten) {
  const fs::path path = folder / "settings.ini";
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\nbin:x:2:2:bin:/bin:/usr/sbin/nologin\n";
  struct Case {
    const char* what;
    std::string target;  // what settings.ini links to, or none
    std::string text;    // of settings.ini, or of what it links to
    std::string said;    // after "zeltivor: fullscreen not remembered: PATH "
  };
  const Case cases[] = {
      {"a link to a file of settings", "dotfiles.ini", "mute = true\n",
       "is a symbolic link, not written through"},
      {"a link to a file of something else", "passwd", passwd,
       "is a symbolic link, not written through"},
      {"a link that leads nowhere", "missing.ini", "", "is a symbolic link, not written through"},
      {"lines that are no settings", "", passwd, "holds no settings, not written into"},
      {"settings of other programs only", "", "color = blue\nname = x\n",
       "holds no settings, not written into"},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder);
    fs::create_directory(folder);
    const fs::path written = c.target.empty() ? path : folder / c.target;
    if (!c.target.empty()) fs::create_symlink(written, path);
    if (!c.text.empty()) testing::writeFile(written, c.text);
    std::ostringstream said;
    rememberFullscreen(path, true, said);
    EXPECT_EQ(said.str(), "zeltivor: fullscreen not remembered: " + shownFile(path) + " " + c.said +
                              "; fullscreen holds for this run only\n")
        << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(contentsOf(written), c.text) << c.what;
    }
    EXPECT_FALSE(fs::exists(folder / "missing.ini")) << c.what;
  }
}

TEST_F(KeptSettingsFileTest, AFileOfCommentsOrBlankLinesIsASettingsFile) {
  const fs::path path = folder / "settings.ini";
  for (const std::string text : {"", "# mine\n\n", "\n"}) {
    testing::writeFile(path, text);
    std::ostringstream said;
    rememberFullscreen(path, true, said);
    EXPECT_EQ(said.str(), "") << text;
    EXPECT_EQ(contentsOf(path), text + "fullscreen = true\n") << text;
  }
}

TEST_F(KeptSettingsFileTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const fs::path path = folder / "settings.ini";
  const std::string old = "# " + std::string(200, '-') + "\nmute = true\n";
  testing::writeFile(path, old);
  std::ostringstream said;
  {
    const testing::FileSizeLimit full(100);
    rememberFullscreen(path, true, said);
  }
  EXPECT_EQ(contentsOf(path), old);
  EXPECT_EQ(said.str(), "zeltivor: fullscreen not remembered: cannot write " + path.string() +
                            ": File too large; the file is as it was\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

TEST(KeptSettingsTest, WithNoFolderToKeepThemInFullscreenIsNotRememberedAndThatIsSaid) {
  std::ostringstream said;
  rememberFullscreen(std::nullopt, true, said);
  EXPECT_EQ(said.str(),
            "zeltivor: fullscreen not remembered: neither XDG_CONFIG_HOME nor HOME is an absolute "
            "folder\n");
}

}  // namespace
}  // namespace zeltivor::keeping
