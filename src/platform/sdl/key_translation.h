#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "services/keys.h"

namespace zeltivor::sdl {

// What the window does itself with a key press, which the game never hears of.
enum class WindowCommand {
  Quit,              // Ctrl+Q: as closing the window
  ToggleFullscreen,  // Alt+Enter
  SavePicture,       // F12
};

// The window's own use of a key press, if it has one.
std::optional<WindowCommand> windowCommandFor(const SDL_Keysym& key);

// The key text of a key press that types no character: Enter, Escape, Backspace, Tab, the
// function, cursor and editing keys (the keypad's too, while it does not type digits) and Ctrl
// with a letter, and Alt with a letter, a digit, "-" or "=". Keys that type a character
// arrive as text instead, for keysForTypedText; nothing for those.
std::optional<Key> keyForKeyPress(const SDL_Keysym& key);

// The key text of an Alt key (Alt with a letter, a digit, "-" or "="), whose character SDL
// may still send as text: that text belongs to this key press and is no key of its own.
std::optional<Key> altKeyPress(const SDL_Keysym& key);

}  // namespace zeltivor::sdl
