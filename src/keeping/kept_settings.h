#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "settings.h"

namespace zeltivor::keeping {

// The settings a file keeps, over `defaults`: volume, mute, square-pixels, fullscreen,
// opponent and marked-checkers. Each line that cannot be used (not `key = value`, an unknown
// key, a value out of its range, a key set again) is told in one line, and what it would have
// set keeps its default.
Settings settingsFromText(std::string_view text, const std::filesystem::path& path,
                          Settings defaults, std::ostream& diagnostics);

// The settings the file at `path` keeps, over `defaults`. A file that is not there leaves the
// defaults as they are; one that cannot be read is said in one line.
Settings loadSettings(const std::filesystem::path& path, Settings defaults,
                      std::ostream& diagnostics);

// The text with fullscreen set so: its first fullscreen line changed, or one added at its
// end, every other line kept as the player wrote it. None when it says so already.
std::optional<std::string> withFullscreen(std::string_view text, bool fullscreen);

// Makes the settings file say fullscreen so, read again first (it may have been edited since
// the run began) and replaced all at once; made when missing. A file that cannot be read, a
// symbolic link and a file none of whose lines is a setting are never written. What could not
// be done is said in one line.
void rememberFullscreen(const std::optional<std::filesystem::path>& path, bool fullscreen,
                        std::ostream& diagnostics);

}  // namespace zeltivor::keeping
