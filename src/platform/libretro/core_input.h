#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/game_flow.h"
#include "platform/libretro/core_state.h"
#include "services/keys.h"

namespace zeltivor::libretro {

// The key a key press of the front end's keyboard callback types, or none for a press that
// types nothing the game knows (Shift alone, a release). `keycode` is a RETROK_ code,
// `character` the UTF-32 character the press typed (0 for none), `modifiers` RETROKMOD_ bits.
std::optional<Key> keyForKeyboardEvent(bool down, unsigned keycode, std::uint32_t character,
                                       std::uint16_t modifiers);

// The keyboard's keys the core polls: every one that types a key the game takes. They are read
// as held or not each frame, which is what netplay carries to both peers.
inline constexpr std::size_t PolledKeyCount = 64;
const std::array<unsigned, PolledKeyCount>& polledKeyCodes();

// The keyboard, the pad and the pointer as polled at one frame.
struct PolledControls {
  std::uint16_t buttons = 0;  // bit n: RetroPad button id n held
  bool pointerPressed = false;
  int pointerX = 0;             // -0x7fff (left edge of the picture) to 0x7fff (right edge)
  int pointerY = 0;             // -0x7fff (top edge) to 0x7fff (bottom edge)
  std::uint64_t keys = 0;       // bit n: the key polledKeyCodes()[n] held
  std::uint16_t modifiers = 0;  // RETROKMOD_ bits of the Shift, Ctrl, Alt and Meta keys held
};

// The keys the keyboard, the pad and the pointer type: each press types once, however long it is
// held; presses of one frame type in the order of polledKeyCodes(), the keyboard's first. A
// keyboard key types what the keyboard callback would for it on a US layout, Shift giving
// capitals and the shifted characters of the digits, '-' and '='. The
// pad's left and right mark a column, A drops into it at the player's turn and answers yes to
// the questions (and turns the title pages), B answers no, Start is Enter; a press of the
// pointer types what a click in the window would: the column under it, a yes or a no of the
// overlay while a question waits.
class Controls {
 public:
  explicit Controls(ControlsState state = {}) : state_(state) {}

  // The keys of this frame's presses, as the game stands.
  std::vector<Key> keysFor(const PolledControls& polled, GameState game);
  // A key came from the keyboard: the pad's mark is no longer shown.
  void keyboardTyped() { state_.markShown = false; }
  // The column the pad marks, while it is shown: from a press of left or right to the next key
  // typed on the keyboard.
  std::optional<int> shownMark() const;
  const ControlsState& state() const { return state_; }

 private:
  bool pressed(const PolledControls& polled, unsigned button) const;
  std::vector<Key> keyboardKeysFor(const PolledControls& polled) const;

  ControlsState state_;
};

}  // namespace zeltivor::libretro
