#include "platform/picture/picture_folder.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/picture/png_writer.h"

namespace zeltivor {

namespace {

std::optional<std::filesystem::path> environmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

bool isFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

// XDG_PICTURES_DIR as xdg-user-dirs writes it: XDG_PICTURES_DIR="$HOME/Pictures".
std::optional<std::filesystem::path> userDirsPictures(const std::filesystem::path& home) {
  const auto config = environmentPath("XDG_CONFIG_HOME").value_or(home / ".config");
  std::ifstream dirs(config / "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (!line.starts_with(key) || !line.ends_with('"')) continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) return home / value.substr(std::string("$HOME/").size());
    if (value.starts_with('/')) return std::filesystem::path(value);
  }
  return std::nullopt;
}

std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

}  // namespace

std::filesystem::path picturesFolder() {
  if (const auto folder = environmentPath("XDG_PICTURES_DIR"); folder && isFolder(*folder)) {
    return *folder;
  }
  if (const auto home = environmentPath("HOME")) {
    if (const auto folder = userDirsPictures(*home); folder && isFolder(*folder)) return *folder;
    if (isFolder(*home / "Pictures")) return *home / "Pictures";
  }
  return ".";
}

SavedPicture savePictureInPicturesFolder(const Screen& screen) {
  const std::filesystem::path folder = picturesFolder();
  const std::string stem = "zeltivor-" + timeStamp();
  std::filesystem::path path = folder / (stem + ".png");
  std::error_code ignored;
  for (int copy = 2; std::filesystem::exists(path, ignored); ++copy) {
    path = folder / (stem + "-" + std::to_string(copy) + ".png");
  }
  return {path.string(), writeScreenPng(screen, path.string())};
}

}  // namespace zeltivor
