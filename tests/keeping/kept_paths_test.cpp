#include "keeping/kept_paths.h"

#include <gtest/gtest.h>

#include <map>

namespace zeltivor::keeping {
namespace {

namespace fs = std::filesystem;

EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(KeptPathsTest, TheXdgFoldersWhenAbsoluteElseTheOnesUnderHome) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::optional<fs::path> settings;
    std::optional<fs::path> statistics;
  };
  const Case cases[] = {
      {"both set",
       {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
       "/cfg/zeltivor/settings.ini",
       "/data/zeltivor/statistics.ini"},
      {"HOME only",
       {{"HOME", "/home/p"}},
       "/home/p/.config/zeltivor/settings.ini",
       "/home/p/.local/share/zeltivor/statistics.ini"},
      {"empty ones ignored",
       {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}},
       "/home/p/.config/zeltivor/settings.ini",
       "/home/p/.local/share/zeltivor/statistics.ini"},
      {"relative ones ignored",
       {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "./data"}},
       "/home/p/.config/zeltivor/settings.ini",
       "/home/p/.local/share/zeltivor/statistics.ini"},
      {"no HOME, the XDG ones still",
       {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
       "/cfg/zeltivor/settings.ini",
       "/data/zeltivor/statistics.ini"},
      {"nothing set", {}, std::nullopt, std::nullopt},
      {"a relative HOME",
       {{"HOME", "home/p"}, {"XDG_CONFIG_HOME", "x"}},
       std::nullopt,
       std::nullopt},
      {"an empty HOME", {{"HOME", ""}}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto environment = environmentOf(c.environment);
    EXPECT_EQ(settingsFilePath(environment), c.settings) << c.what;
    EXPECT_EQ(statisticsFilePath(environment), c.statistics) << c.what;
  }
}

}  // namespace
}  // namespace zeltivor::keeping
