#include "platform/sdl/key_translation.h"

#include <cstdint>

namespace zeltivor::sdl {

namespace {

std::optional<std::uint8_t> scanCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
      return static_cast<std::uint8_t>(ScanCode::F1 + (key - SDLK_F1));
    case SDLK_HOME:
      return ScanCode::Home;
    case SDLK_UP:
      return ScanCode::Up;
    case SDLK_PAGEUP:
      return ScanCode::PageUp;
    case SDLK_LEFT:
      return ScanCode::Left;
    case SDLK_RIGHT:
      return ScanCode::Right;
    case SDLK_END:
      return ScanCode::End;
    case SDLK_DOWN:
      return ScanCode::Down;
    case SDLK_PAGEDOWN:
      return ScanCode::PageDown;
    case SDLK_INSERT:
      return ScanCode::Insert;
    case SDLK_DELETE:
      return ScanCode::Delete;
    default:
      return std::nullopt;
  }
}

// The keypad's second use: cursor and editing keys.
std::optional<std::uint8_t> keypadScanCode(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_KP_7:
      return ScanCode::Home;
    case SDL_SCANCODE_KP_8:
      return ScanCode::Up;
    case SDL_SCANCODE_KP_9:
      return ScanCode::PageUp;
    case SDL_SCANCODE_KP_4:
      return ScanCode::Left;
    case SDL_SCANCODE_KP_6:
      return ScanCode::Right;
    case SDL_SCANCODE_KP_1:
      return ScanCode::End;
    case SDL_SCANCODE_KP_2:
      return ScanCode::Down;
    case SDL_SCANCODE_KP_3:
      return ScanCode::PageDown;
    case SDL_SCANCODE_KP_0:
      return ScanCode::Insert;
    case SDL_SCANCODE_KP_PERIOD:
      return ScanCode::Delete;
    default:
      return std::nullopt;
  }
}

// The key at this place as a US keyboard labels it unshifted, for the keys that Alt gives a
// scan code to: by physical key, so that the same key gives the same code on every layout.
std::optional<char> unshiftedUsLabel(SDL_Scancode key) {
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (key - SDL_SCANCODE_A));
  }
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (key - SDL_SCANCODE_1));
  }
  switch (key) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_MINUS:
      return '-';
    case SDL_SCANCODE_EQUALS:
      return '=';
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<WindowCommand> windowCommandFor(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  // Ctrl with Alt is how some layouts type a third character on a key (AltGr): no command.
  if (key.sym == SDLK_q && ctrl && !alt) return WindowCommand::Quit;
  if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && alt) {
    return WindowCommand::ToggleFullscreen;
  }
  if (key.sym == SDLK_F12) return WindowCommand::SavePicture;
  return std::nullopt;
}

std::optional<Key> altKeyPress(const SDL_Keysym& key) {
  if ((key.mod & KMOD_ALT) == 0) return std::nullopt;
  const std::optional<char> label = unshiftedUsLabel(key.scancode);
  return label ? keyWithAlt(*label) : std::nullopt;
}

std::optional<Key> keyForKeyPress(const SDL_Keysym& key) {
  if (auto altKey = altKeyPress(key)) return altKey;
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyText::Enter;
    case SDLK_ESCAPE:
      return KeyText::Escape;
    case SDLK_BACKSPACE:
      return KeyText::Backspace;
    case SDLK_TAB:
      return KeyText::Tab;
    default:
      break;
  }
  // Num Lock, or Shift against it, makes the keypad type digits, which come as text.
  const bool keypadTypes = ((key.mod & KMOD_NUM) != 0) != ((key.mod & KMOD_SHIFT) != 0);
  if (const auto scanCode = keypadScanCode(key.scancode)) {
    if (keypadTypes) return std::nullopt;
    return extendedKey(*scanCode);
  }
  if (const auto scanCode = scanCodeOf(key.sym)) return extendedKey(*scanCode);
  // Ctrl with a letter types a control character, which SDL's text input leaves out.
  if ((key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0 && key.sym >= SDLK_a &&
      key.sym <= SDLK_z) {
    return ordinaryKey(static_cast<char>(key.sym - SDLK_a + 1));
  }
  return std::nullopt;
}

}  // namespace zeltivor::sdl
