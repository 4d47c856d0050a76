#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "environment.h"
#include "services/screen.h"

namespace zeltivor {

// Where the user keeps pictures: the desktop's pictures folder (XDG_PICTURES_DIR, set or in the
// user-dirs file), else ~/Pictures, else the current folder; only a folder that exists.
std::filesystem::path picturesFolder(const EnvironmentLookup& environment);

// A name in the folder that no file has yet, made from the moment it is taken.
std::filesystem::path unusedPicturePath(const std::filesystem::path& folder,
                                        std::chrono::system_clock::time_point when);

struct SavedPicture {
  std::filesystem::path path;  // where it went
  std::string error;           // empty when it was saved
};

// Saves the picture as it stands in the user's pictures folder, under a name of its own.
SavedPicture savePictureInPicturesFolder(const Screen& screen);

// One line for the user: where the picture went, or why it did not.
std::string savedPictureMessage(const SavedPicture& saved);
// The same, short, for the window to show over the picture.
std::string savedPictureNotice(const SavedPicture& saved);

}  // namespace zeltivor
