#pragma once

#include <string_view>
#include <vector>

#include "services/keys.h"

namespace zeltivor {

// The keys of a piece of typed text (UTF-8), one per character, as the keyboard of the
// original machine would give them: ASCII as itself, other characters in code page 437.
// Control characters (their keys arrive as key presses), characters that code page lacks and
// malformed bytes give no key.
std::vector<Key> keysForTypedText(std::string_view utf8);

}  // namespace zeltivor
