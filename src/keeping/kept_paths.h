#pragma once

#include <filesystem>
#include <optional>

#include "environment.h"

namespace zeltivor::keeping {

// Where the settings are kept: $XDG_CONFIG_HOME/zeltivor/settings.ini, else
// ~/.config/zeltivor/settings.ini. None when neither variable names an absolute folder: an
// empty or relative value is ignored, as the XDG base directories ask.
std::optional<std::filesystem::path> settingsFilePath(const EnvironmentLookup& environment);

// Where the statistics are kept: $XDG_DATA_HOME/zeltivor/statistics.ini, else
// ~/.local/share/zeltivor/statistics.ini, on the same terms.
std::optional<std::filesystem::path> statisticsFilePath(const EnvironmentLookup& environment);

}  // namespace zeltivor::keeping
