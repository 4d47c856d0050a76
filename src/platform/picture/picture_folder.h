#pragma once

#include <filesystem>
#include <string>

#include "services/screen.h"

namespace zeltivor {

// Where the user keeps pictures: the XDG pictures folder, else ~/Pictures, else the current
// folder.
std::filesystem::path picturesFolder();

struct SavedPicture {
  std::string path;   // where it was saved
  std::string error;  // empty on success
};

// Saves the picture as a PNG in the pictures folder under a name no other file has.
SavedPicture savePictureInPicturesFolder(const Screen& screen);

}  // namespace zeltivor
