#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "platform/picture/picture_layout.h"
#include "services/keys.h"

namespace zeltivor {

// What the front end shows of its own over the game's picture, drawn on top of it and never
// into it: saved pictures and every picture test see the game's picture alone.
struct OverlayState {
  GameState game = GameState::GameSetup;
  std::optional<int> markedColumn;  // the pad's column, for as long as the pad marks one
  std::string notice;               // a word of the front end's own, e.g. where a picture went
};

// One mark in picture pixels: an area filled, framed or both, with text in the 8 x 8 font
// centred in it. A colour of 0 is none; colours are opaque 0xAARRGGBB.
struct OverlayMark {
  Placement area;
  std::uint32_t fill = 0;
  std::uint32_t frame = 0;
  std::string text;
  std::uint32_t ink = 0;
  friend bool operator==(const OverlayMark&, const OverlayMark&) = default;
};

// The marks for the state: a yes and a no while a question waits, a frame round the marked
// column at the turns, the notice along the top.
std::vector<OverlayMark> overlayMarks(const OverlayState& state);

// The answer a click at this point of the picture gives, if it is on a yes or a no: the game's
// own key for it ("y" plays first and plays again, "n" lets the computer begin and ends).
std::optional<Key> overlayKeyAt(const OverlayState& state, PicturePoint point);

// Paints the marks over ARGB pixels laid out as the picture is, each picture pixel a block of
// `scale`; what no mark covers is left as it was.
void paintOverlay(std::span<const OverlayMark> marks, std::span<std::uint32_t> pixels, int pitch,
                  Size scale = {1, 1});

}  // namespace zeltivor
