#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zeltivor {

// Why the file an option names cannot take what the program writes into it, if it cannot:
// no name, or something there that is not a regular file (a folder; a device such as /dev/full;
// a pipe, whose opening would wait for a reader). Looked at without opening it, so it never
// waits. The message names the option and the path, as the command line showed it.
std::optional<std::string> refusedOutputFile(std::string_view option, const std::string& path);

}  // namespace zeltivor
