#include "keeping/kept_settings.h"

#include <algorithm>
#include <array>
#include <map>

#include "keeping/kept_file.h"
#include "keeping/key_value_lines.h"
#include "platform/posix/replaced_file.h"
#include "shown_argument.h"
#include "whole_number.h"

namespace zeltivor::keeping {

namespace {

namespace fs = std::filesystem;

std::optional<bool> truth(std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

// One setting the file may keep: its key, the values it takes (for a message), and how a
// value sets it; false for a value it does not take.
struct KeptSetting {
  std::string_view key;
  std::string_view takes;
  bool (*set)(std::string_view value, Settings& settings);
};

// A setting of true or false, kept in the field given.
template <bool& (*field)(Settings&)>
bool setTruth(std::string_view value, Settings& settings) {
  const auto given = truth(value);
  if (given) field(settings) = *given;
  return given.has_value();
}

const std::array<KeptSetting, 6> KeptSettings{{
    {"volume", "a whole number from 0 to 100",
     [](std::string_view value, Settings& settings) {
       const auto volume = parseWholeNumber(value, 0, 100);
       if (volume) settings.volume = volume;
       return volume.has_value();
     }},
    {"mute", "true or false", setTruth<+[](Settings& settings) -> bool& { return settings.mute; }>},
    {"square-pixels", "true or false",
     setTruth<+[](Settings& settings) -> bool& { return settings.squarePixels; }>},
    {"fullscreen", "true or false",
     setTruth<+[](Settings& settings) -> bool& { return settings.fullscreen; }>},
    {"opponent", "classic or strong",
     [](std::string_view value, Settings& settings) {
       const auto opponent = opponentNamed(value);
       if (opponent) settings.game.opponent = *opponent;
       return opponent.has_value();
     }},
    {"marked-checkers", "true or false",
     setTruth<+[](Settings& settings) -> bool& { return settings.game.markedCheckers; }>},
}};

constexpr std::string_view FullscreenKey = "fullscreen";

// The first line of a settings file the program makes, so that a player who opens it finds
// what else it may hold.
constexpr std::string_view NewFileHeading =
    "# zeltivor's settings, kept between runs; an option on the command line wins for its run.\n"
    "# volume = 0 to 100; opponent = classic or strong;\n"
    "# mute, square-pixels, fullscreen, marked-checkers = true or false\n";

// Whether the text has lines and none of them is a setting: a file of something else (a link's
// target, a file copied over it), which fullscreen is not to be added to.
bool holdsNoSettings(std::string_view text) {
  const KeyValueLines lines = readKeyValueLines(text);
  const bool hasLines = !lines.entries.empty() || !lines.problems.empty();
  return hasLines && std::ranges::none_of(lines.entries, [](const KeyValueLine& line) {
           return std::ranges::find(KeptSettings, line.key, &KeptSetting::key) !=
                  KeptSettings.end();
         });
}

}  // namespace

Settings settingsFromText(std::string_view text, const fs::path& path, Settings defaults,
                          std::ostream& diagnostics) {
  const KeyValueLines lines = readKeyValueLines(text);
  std::map<int, std::string> ignored;  // by line, so that they are told in the file's order
  for (const LineProblem& problem : lines.problems) {
    ignored[problem.number] = problem.problem + "; ignored";
  }
  std::map<std::string_view, int> setOn;  // the line each setting was first given on
  for (const KeyValueLine& line : lines.entries) {
    const auto* setting = std::ranges::find(KeptSettings, line.key, &KeptSetting::key);
    if (setting == KeptSettings.end()) {
      ignored[line.number] = "unknown setting '" + shownArgument(line.key) + "'; ignored";
    } else if (const auto [first, isFirst] = setOn.try_emplace(setting->key, line.number);
               !isFirst) {
      ignored[line.number] = std::string(setting->key) + " is set again (first on line " +
                             std::to_string(first->second) + "); ignored";
    } else if (!setting->set(line.value, defaults)) {
      ignored[line.number] = std::string(setting->key) + " is " + std::string(setting->takes) +
                             ", not '" + shownArgument(line.value) + "'; the default is used";
    }
  }
  for (const auto& [number, problem] : ignored) {
    diagnostics << lineMessage(path, number, problem) << '\n';
  }
  return defaults;
}

Settings loadSettings(const fs::path& path, Settings defaults, std::ostream& diagnostics) {
  const KeptFile file = readKeptFile(path);
  if (file.found == KeptFile::Found::Unreadable) {
    diagnostics << "zeltivor: " << file.problem << "; the settings are the defaults\n";
  }
  if (file.found != KeptFile::Found::Read) return defaults;
  return settingsFromText(file.text, path, std::move(defaults), diagnostics);
}

std::optional<std::string> withFullscreen(std::string_view text, bool fullscreen) {
  const std::string wanted = std::string(FullscreenKey) + " = " + (fullscreen ? "true" : "false");
  const KeyValueLines lines = readKeyValueLines(text);
  const auto line = std::ranges::find(lines.entries, FullscreenKey, &KeyValueLine::key);
  if (line == lines.entries.end()) {
    std::string added(text);
    if (!added.empty() && !added.ends_with('\n')) added += '\n';
    return added + wanted + '\n';
  }
  if (truth(line->value) == fullscreen) return std::nullopt;
  std::string changed(text);
  changed.replace(line->start, line->length, wanted);
  return changed;
}

void rememberFullscreen(const std::optional<fs::path>& path, bool fullscreen,
                        std::ostream& diagnostics) {
  constexpr std::string_view NotRemembered = "zeltivor: fullscreen not remembered: ";
  if (!path) {
    diagnostics << NotRemembered << "neither XDG_CONFIG_HOME nor HOME is an absolute folder\n";
    return;
  }
  const auto held = holdKeptFolder(*path);
  if (const auto* problem = std::get_if<std::string>(&held)) {
    diagnostics << NotRemembered << shownText(*problem) << '\n';
    return;
  }
  constexpr std::string_view ForThisRun = "; fullscreen holds for this run only\n";
  // Whatever a link leads to is not the program's to write: another file, another user's.
  std::error_code ignored;
  if (fs::is_symlink(*path, ignored)) {
    diagnostics << NotRemembered << shownFile(*path) << " is a symbolic link, not written through"
                << ForThisRun;
    return;
  }
  const KeptFile file = readKeptFile(*path);
  if (file.found == KeptFile::Found::Unreadable) {
    diagnostics << NotRemembered << file.problem << '\n';
    return;
  }
  if (file.found == KeptFile::Found::Read && holdsNoSettings(file.text)) {
    diagnostics << NotRemembered << shownFile(*path) << " holds no settings, not written into"
                << ForThisRun;
    return;
  }
  const std::string text =
      file.found == KeptFile::Found::Missing ? std::string(NewFileHeading) : file.text;
  const auto changed = withFullscreen(text, fullscreen);
  if (!changed) return;
  if (auto error = posix::replaceFile(*path, *changed)) {
    diagnostics << NotRemembered << shownText(*error) << "; the file is as it was\n";
  }
}

}  // namespace zeltivor::keeping
