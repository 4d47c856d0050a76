#pragma once

#include <optional>
#include <string_view>

#include "services/keys.h"

namespace zeltivor::posix {

// How far the bytes that followed an Escape have gone as one of the sequences a terminal sends
// for a key: a CSI ("[", parameters, intermediates and a final byte), the Linux console's "[["
// and a letter, or an SS3 ("O", parameters and a final byte), any of them perhaps after a
// second Escape (Alt, as some terminals send it).
enum class SequenceProgress {
  Unfinished,  // the bytes so far begin a sequence
  Complete,    // the last byte ends it
  Broken,      // the last byte cannot belong to it: what came before it is no sequence
};
SequenceProgress sequenceProgress(std::string_view afterEscape);

// The key of a complete sequence, or none for the sequences of keys the PC keyboard of the game
// does not have (Ctrl+Right, Shift+F1, Alt+Up, a paste's brackets ...).
std::optional<Key> sequenceKey(std::string_view afterEscape);

}  // namespace zeltivor::posix
