#include "platform/libretro/core_input.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/libretro/libretro_api.h"
#include "platform/overlay/shell_overlay.h"
#include "platform/picture/picture_clicks.h"
#include "services/screen.h"
#include "services/typed_text.h"

namespace zeltivor::libretro {

namespace {

using KeyCodeScan = std::pair<unsigned, std::uint8_t>;

constexpr std::array<KeyCodeScan, 10> ScanCodesByKeyCode{{
    {RETROK_UP, ScanCode::Up},
    {RETROK_DOWN, ScanCode::Down},
    {RETROK_LEFT, ScanCode::Left},
    {RETROK_RIGHT, ScanCode::Right},
    {RETROK_HOME, ScanCode::Home},
    {RETROK_END, ScanCode::End},
    {RETROK_PAGEUP, ScanCode::PageUp},
    {RETROK_PAGEDOWN, ScanCode::PageDown},
    {RETROK_INSERT, ScanCode::Insert},
    {RETROK_DELETE, ScanCode::Delete},
}};

std::optional<Key> specialKey(unsigned keycode) {
  if (keycode == RETROK_RETURN || keycode == RETROK_KP_ENTER) return KeyText::Enter;
  if (keycode == RETROK_ESCAPE) return KeyText::Escape;
  if (keycode == RETROK_BACKSPACE) return KeyText::Backspace;
  if (keycode == RETROK_TAB) return KeyText::Tab;
  if (keycode >= RETROK_F1 && keycode <= RETROK_F10) {
    return extendedKey(static_cast<std::uint8_t>(ScanCode::F1 + (keycode - RETROK_F1)));
  }
  for (const auto& [code, scanCode] : ScanCodesByKeyCode) {
    if (code == keycode) return extendedKey(scanCode);
  }
  return std::nullopt;
}

// The key codes of the letters, digits, '-' and '=' are their unshifted US characters.
std::optional<char> unshiftedCharacter(unsigned keycode) {
  const bool letter = keycode >= RETROK_a && keycode <= RETROK_z;
  const bool digit = keycode >= RETROK_0 && keycode <= RETROK_9;
  if (letter || digit || keycode == RETROK_MINUS || keycode == RETROK_EQUALS) {
    return static_cast<char>(keycode);
  }
  return std::nullopt;
}

// What a key types on a US keyboard, with Shift held or not; none for a key of no character.
std::uint32_t usCharacter(unsigned keycode, bool shift) {
  if (keycode >= RETROK_a && keycode <= RETROK_z) {
    return shift ? keycode - RETROK_a + 'A' : keycode;
  }
  if (keycode >= RETROK_0 && keycode <= RETROK_9) {
    return shift ? static_cast<unsigned char>(")!@#$%^&*("[keycode - RETROK_0]) : keycode;
  }
  if (keycode == RETROK_MINUS) return shift ? '_' : '-';
  if (keycode == RETROK_EQUALS) return shift ? '+' : '=';
  if (keycode == RETROK_SPACE || keycode == RETROK_RETURN || keycode == RETROK_ESCAPE ||
      keycode == RETROK_BACKSPACE || keycode == RETROK_TAB || keycode == RETROK_DELETE) {
    return keycode;
  }
  return 0;
}

constexpr std::array<unsigned, PolledKeyCount> PolledKeyCodes = [] {
  std::array<unsigned, PolledKeyCount> codes{};
  std::size_t at = 0;
  for (unsigned code = RETROK_a; code <= RETROK_z; ++code) codes[at++] = code;
  for (unsigned code = RETROK_0; code <= RETROK_9; ++code) codes[at++] = code;
  for (unsigned code = RETROK_F1; code <= RETROK_F10; ++code) codes[at++] = code;
  for (const auto& [code, scanCode] : ScanCodesByKeyCode) codes[at++] = code;
  for (const unsigned code : {RETROK_SPACE, RETROK_MINUS, RETROK_EQUALS, RETROK_RETURN,
                              RETROK_KP_ENTER, RETROK_ESCAPE, RETROK_BACKSPACE, RETROK_TAB}) {
    codes[at++] = code;
  }
  // A count that does not match the keys listed fails the build.
  return at == PolledKeyCount ? codes : throw "the polled keys do not fill their list";
}();

constexpr int PointerRange = 0x7fff;

// Where across `size` pixels the pointer's -0x7fff to 0x7fff falls.
int pictureCoordinate(int pointer, int size) {
  const int fromStart = std::clamp(pointer, -PointerRange, PointerRange) + PointerRange;
  return std::min(size - 1, fromStart * size / (2 * PointerRange + 1));
}

std::optional<Key> keyForPointer(const PolledControls& polled, GameState game) {
  const PicturePoint point{pictureCoordinate(polled.pointerX, ScreenWidth),
                           pictureCoordinate(polled.pointerY, ScreenHeight)};
  if (auto answer = overlayKeyAt({game, std::nullopt, ""}, point)) return answer;
  return keyForClickAt(point, game);
}

}  // namespace

std::optional<Key> keyForKeyboardEvent(bool down, unsigned keycode, std::uint32_t character,
                                       std::uint16_t modifiers) {
  if (!down || (modifiers & RETROKMOD_META) != 0) return std::nullopt;
  if (auto key = specialKey(keycode)) return key;
  const bool alt = (modifiers & RETROKMOD_ALT) != 0;
  const bool ctrl = (modifiers & RETROKMOD_CTRL) != 0;
  // Alt with a letter, a digit, '-' or '=' types no character but the key's scan code.
  if (alt && !ctrl) {
    const auto unshifted = unshiftedCharacter(keycode);
    return unshifted ? keyWithAlt(*unshifted) : std::nullopt;
  }
  // Ctrl with a letter types a control character; Ctrl with Alt is how some layouts type
  // their third character on a key (AltGr), which comes as the character.
  if (ctrl && !alt) {
    if (keycode >= RETROK_a && keycode <= RETROK_z) {
      return ordinaryKey(static_cast<char>(keycode - RETROK_a + 1));
    }
    return std::nullopt;
  }
  if (character == 0) return std::nullopt;
  const auto typed = codePage437Character(static_cast<char32_t>(character));
  if (!typed) return std::nullopt;
  return ordinaryKey(*typed);
}

const std::array<unsigned, PolledKeyCount>& polledKeyCodes() {
  return PolledKeyCodes;
}

std::vector<Key> Controls::keyboardKeysFor(const PolledControls& polled) const {
  std::vector<Key> keys;
  const std::uint64_t pressed = polled.keys & ~state_.heldKeys;
  const bool shift = (polled.modifiers & RETROKMOD_SHIFT) != 0;
  for (std::size_t index = 0; index < PolledKeyCount; ++index) {
    if ((pressed >> index & 1) == 0) continue;
    const unsigned code = PolledKeyCodes[index];
    if (auto key = keyForKeyboardEvent(true, code, usCharacter(code, shift), polled.modifiers)) {
      keys.push_back(std::move(*key));
    }
  }
  return keys;
}

bool Controls::pressed(const PolledControls& polled, unsigned button) const {
  const auto bit = static_cast<std::uint16_t>(1u << button);
  return (polled.buttons & bit) != 0 && (state_.heldButtons & bit) == 0;
}

std::optional<int> Controls::shownMark() const {
  if (!state_.markShown) return std::nullopt;
  return state_.markedColumn;
}

std::vector<Key> Controls::keysFor(const PolledControls& polled, GameState game) {
  std::vector<Key> keys = keyboardKeysFor(polled);
  if (!keys.empty()) keyboardTyped();
  int& marked = state_.markedColumn;
  const bool left = pressed(polled, RETRO_DEVICE_ID_JOYPAD_LEFT);
  const bool right = pressed(polled, RETRO_DEVICE_ID_JOYPAD_RIGHT);
  if (left && marked > 1) --marked;
  if (right && marked < 8) ++marked;
  if (left || right) state_.markShown = true;
  if (pressed(polled, RETRO_DEVICE_ID_JOYPAD_A)) {
    keys.push_back(game == GameState::HumanTurn ? ordinaryKey(static_cast<char>('0' + marked))
                                                : ordinaryKey('y'));
  }
  if (pressed(polled, RETRO_DEVICE_ID_JOYPAD_B)) keys.push_back(ordinaryKey('n'));
  if (pressed(polled, RETRO_DEVICE_ID_JOYPAD_START)) keys.push_back(KeyText::Enter);
  if (polled.pointerPressed && !state_.pointerHeld) {
    if (auto key = keyForPointer(polled, game)) keys.push_back(std::move(*key));
  }
  state_.heldKeys = polled.keys;
  state_.heldButtons = polled.buttons;
  state_.pointerHeld = polled.pointerPressed;
  return keys;
}

}  // namespace zeltivor::libretro
