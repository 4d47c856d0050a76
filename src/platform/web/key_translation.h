#pragma once

#include <optional>
#include <string_view>

#include "services/keys.h"

namespace zeltivor::web {

// A key press as the browser reports it: `key` is what the key means (a character, or a name
// such as "Enter" or "ArrowUp") and `code` is where it is on the keyboard ("KeyQ", "Digit1").
struct KeyPress {
  std::string_view key;
  std::string_view code;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The key the game hears for a press, or none for a press that belongs to the browser (Tab,
// F11, the system's shortcuts) or types nothing (Shift alone).
std::optional<Key> keyForKeyPress(const KeyPress& press);

}  // namespace zeltivor::web
