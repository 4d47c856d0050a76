#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>

#include "services/keys.h"

namespace zeltivor::sdl {

// The key text of a key press that types no character: Enter, Escape, Backspace, Tab, the
// function, cursor and editing keys (the keypad's too, while it does not type digits) and Ctrl
// with a letter. Keys that type a character arrive as text instead; nothing for those.
std::optional<Key> keyForKeyPress(const SDL_Keysym& key);

}  // namespace zeltivor::sdl
