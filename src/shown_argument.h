#pragma once

#include <string>
#include <string_view>

namespace zeltivor {

// An argument (an option, a file name) as an error message may show it: at most 60 characters,
// and nothing a terminal would take for a control.
std::string shownArgument(std::string_view argument);

}  // namespace zeltivor
