#include "platform/picture/picture_folder.h"

#include <ctime>
#include <fstream>

#include "platform/picture/png_writer.h"
#include "shown_argument.h"

namespace zeltivor {

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// The value of XDG_PICTURES_DIR in a user-dirs file: a quoted path, "$HOME" standing for the
// home folder.
std::optional<fs::path> picturesEntry(const fs::path& userDirs, const std::string& home) {
  std::ifstream file(userDirs);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (const auto quote = value.find('"'); quote != std::string::npos) value.resize(quote);
    const std::string homeMark = "$HOME";
    if (value.rfind(homeMark, 0) == 0) value = home + value.substr(homeMark.size());
    return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

fs::path picturesFolder(const EnvironmentLookup& environment) {
  if (const auto set = environment("XDG_PICTURES_DIR"); set && isFolder(*set)) return *set;
  const std::string home = environment("HOME").value_or("");
  const auto configHome = environment("XDG_CONFIG_HOME");
  const fs::path config =
      configHome && !configHome->empty() ? fs::path(*configHome) : fs::path(home) / ".config";
  if (!home.empty() || configHome) {
    if (const auto entry = picturesEntry(config / "user-dirs.dirs", home);
        entry && isFolder(*entry)) {
      return *entry;
    }
  }
  if (!home.empty() && isFolder(fs::path(home) / "Pictures")) return fs::path(home) / "Pictures";
  return fs::path(".");
}

fs::path unusedPicturePath(const fs::path& folder, std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const std::string stem = std::string("zeltivor-") + stamp;
  fs::path path = folder / (stem + ".png");
  std::error_code error;
  for (int copy = 2; fs::exists(path, error); ++copy) {
    path = folder / (stem + "-" + std::to_string(copy) + ".png");
  }
  return path;
}

SavedPicture savePictureInPicturesFolder(const Screen& screen) {
  const fs::path path =
      unusedPicturePath(picturesFolder(processEnvironment), std::chrono::system_clock::now());
  return {path, writeScreenPng(screen, path.string())};
}

std::string savedPictureMessage(const SavedPicture& saved) {
  if (!saved.error.empty()) return "zeltivor: picture not saved: " + saved.error + '\n';
  return "zeltivor: saved the picture as " + shownPath(saved.path.string()) + '\n';
}

std::string savedPictureNotice(const SavedPicture& saved) {
  if (!saved.error.empty()) return "Picture not saved: " + saved.error;
  return "Saved " + shownPath(saved.path.string());
}

}  // namespace zeltivor
