#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <vector>

#include "services/keys.h"

namespace zeltivor::sdl {

// The key text of a key press that types no character: Enter, Escape, Backspace, Tab, the
// function, cursor and editing keys (the keypad's too, while it does not type digits) and Ctrl
// with a letter, and Alt with a letter, a digit, "-" or "=". Keys that type a character
// arrive as text instead; nothing for those.
std::optional<Key> keyForKeyPress(const SDL_Keysym& key);

// The key text of an Alt key (Alt with a letter, a digit, "-" or "="), whose character SDL
// may still send as text: that text belongs to this key press and is no key of its own.
std::optional<Key> altKeyPress(const SDL_Keysym& key);

// The keys of a piece of typed text (UTF-8, NUL-terminated as SDL's text events carry it), one
// per character, as the keyboard of the original machine would give them: ASCII as itself, other
// characters in code page 437. Control characters, characters that code page lacks and malformed
// bytes give no key.
std::vector<Key> keysForText(const char* utf8);

}  // namespace zeltivor::sdl
