#pragma once

#include <string_view>
#include <vector>

#include "services/keys.h"

namespace zeltivor::web {

// The keys of a piece of typed text (UTF-8), one per character, as the keyboard of the
// original machine would give them: ASCII as itself, other characters in code page 437.
// Characters that code page lacks give no key. The window leaves this to SDL's converter; the
// page has no converter of its own, and the C library's would more than double its size.
std::vector<Key> keysForTypedText(std::string_view utf8);

}  // namespace zeltivor::web
