#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zeltivor::posix {

// Gives the file these contents all at once: they go to a new file in the same folder, reach
// the disk, and only then take the file's name, so that a crash or a full disk leaves either the
// old file or the new one, never a part. The folders on the way are made (private to the user)
// when missing; a symbolic link is followed, so that the file it names is the one replaced; an
// old file's permissions are kept. Why it could not be done, if it could not: the old file is
// then as it was, and nothing is left beside it. The temporary files of writers that were killed
// halfway (their process no longer runs) go on the way.
// Makes the folder and those above it that are missing, private to the user, as base folders of
// a user's files are made; why not, if it cannot.
std::optional<std::string> makeFolders(const std::filesystem::path& folder);

std::optional<std::string> replaceFile(const std::filesystem::path& path,
                                       std::string_view contents);

}  // namespace zeltivor::posix
