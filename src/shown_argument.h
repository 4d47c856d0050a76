#pragma once

#include <string>
#include <string_view>

namespace zeltivor {

// An argument (an option, a file name) as an error message may show it: at most 60 characters,
// and nothing a terminal would take for a control.
std::string shownArgument(std::string_view argument);
// The argument so shown, between single quotes, for a message that begins with it.
std::string quotedArgument(std::string_view argument);
// A file's path the same way, but its end kept when it is cut: that is where the file is named.
std::string shownPath(std::string_view path);
// A text from outside (a library's reason, which may quote a path) uncut, with nothing a terminal
// would take for a control.
std::string shownText(std::string_view text);

}  // namespace zeltivor
