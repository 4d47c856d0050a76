#pragma once

#include <string_view>
#include <vector>

#include "services/keys.h"

namespace zeltivor {

// The keys of a piece of typed text (UTF-8), one per character, as the keyboard of the
// original machine would give them: ASCII as itself, other characters in code page 437.
// Characters that code page lacks give no key.
std::vector<Key> keysForTypedText(std::string_view utf8);

}  // namespace zeltivor
