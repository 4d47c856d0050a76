#include "keeping/kept_paths.h"

namespace zeltivor::keeping {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absoluteFolder(const std::optional<std::string>& value) {
  if (!value || value->empty() || !fs::path(*value).is_absolute()) return std::nullopt;
  return fs::path(*value);
}

// A base folder of the XDG kind: the variable's, else the one under the home folder.
std::optional<fs::path> baseFolder(const EnvironmentLookup& environment,
                                   const std::string& variable, const fs::path& underHome) {
  if (auto set = absoluteFolder(environment(variable))) return set;
  if (auto home = absoluteFolder(environment("HOME"))) return *home / underHome;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> settingsFilePath(const EnvironmentLookup& environment) {
  const auto base = baseFolder(environment, "XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base / "zeltivor" / "settings.ini";
}

std::optional<fs::path> statisticsFilePath(const EnvironmentLookup& environment) {
  const auto base = baseFolder(environment, "XDG_DATA_HOME", fs::path(".local") / "share");
  if (!base) return std::nullopt;
  return *base / "zeltivor" / "statistics.ini";
}

}  // namespace zeltivor::keeping
