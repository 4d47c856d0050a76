#include "platform/libretro/core_state.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string_view>

#include "services/little_endian.h"

namespace zeltivor::libretro {

namespace {

// Little-endian throughout, so that a state moves between machines (netplay).
constexpr std::array<std::uint8_t, 4> Magic{'Z', 'L', 'T', 'V'};
// Version 2 holds the game's options, version 3 the keyboard's keys held; a state of an earlier
// version is refused rather than guessed at.
constexpr std::uint8_t Version = 3;
// magic, version, opponent, marked checkers, marked column, control flags, held buttons (2),
// frames (8), key count (4), held keyboard keys (8)
constexpr std::size_t HeaderSize = 4 + 1 + 1 + 1 + 1 + 1 + 2 + 8 + 4 + 8;
constexpr std::size_t VersionEnd = 4 + 1;
constexpr std::size_t KeyEntrySize = 4 + 2;  // frame, key
constexpr std::size_t ChecksumSize = 4;
// The control flags: the pointer held, and the pad's mark shown, which states written before
// it was shown leave clear.
constexpr std::uint64_t PointerHeldFlag = 1;
constexpr std::uint64_t MarkShownFlag = 2;

using Writer = LittleEndianWriter;
using Reader = LittleEndianReader;

std::uint32_t checksumOf(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// A key in two bytes: its character and a zero, or a zero and its scan code.
std::array<std::uint8_t, 2> keyBytes(const Key& key) {
  assert(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
  if (key.size() == 1) return {static_cast<std::uint8_t>(key[0]), 0};
  return {0, static_cast<std::uint8_t>(key[1])};
}

std::optional<Key> keyFromBytes(std::uint8_t first, std::uint8_t second) {
  if ((first == 0) == (second == 0)) return std::nullopt;
  if (first != 0) return ordinaryKey(static_cast<char>(first));
  return extendedKey(second);
}

std::variant<CoreState, std::string> refused(std::string_view why) {
  return std::string("not a state of this game: ") + std::string(why);
}

}  // namespace

std::size_t stateSize() {
  return HeaderSize + MostKeysSaved * KeyEntrySize + ChecksumSize;
}

void writeState(const CoreState& state, std::span<std::uint8_t> out) {
  assert(out.size() == stateSize() && state.keys.size() <= MostKeysSaved &&
         state.frames <= MostFramesSaved);
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  Writer writer(out);
  for (const std::uint8_t byte : Magic) writer.put(byte, 1);
  writer.put(Version, 1);
  writer.put(state.game.opponent == Opponent::Strong ? 1 : 0, 1);
  writer.put(state.game.markedCheckers ? 1 : 0, 1);
  writer.put(static_cast<std::uint64_t>(state.controls.markedColumn), 1);
  writer.put((state.controls.pointerHeld ? PointerHeldFlag : 0) |
                 (state.controls.markShown ? MarkShownFlag : 0),
             1);
  writer.put(state.controls.heldButtons, 2);
  writer.put(state.frames, 8);
  writer.put(state.keys.size(), 4);
  writer.put(state.controls.heldKeys, 8);
  for (const FrameKey& typed : state.keys) {
    writer.put(typed.frame, 4);
    for (const std::uint8_t byte : keyBytes(typed.key)) writer.put(byte, 1);
  }
  const auto body = out.first(out.size() - ChecksumSize);
  Writer(out.last(ChecksumSize)).put(checksumOf(body), ChecksumSize);
}

std::variant<CoreState, std::string> readState(std::span<const std::uint8_t> bytes) {
  // The version first: a state of another version has another size, too.
  if (bytes.size() >= VersionEnd && std::equal(Magic.begin(), Magic.end(), bytes.begin()) &&
      bytes[Magic.size()] != Version) {
    return refused("it was saved by another version of the core");
  }
  if (bytes.size() != stateSize()) return refused("its size is wrong");
  const auto body = bytes.first(bytes.size() - ChecksumSize);
  if (Reader(bytes.last(ChecksumSize)).take(ChecksumSize) != checksumOf(body)) {
    return refused("it is damaged (its checksum does not match)");
  }
  Reader reader(body);
  for (const std::uint8_t byte : Magic) {
    if (reader.take(1) != byte) return refused("it does not begin as one");
  }
  reader.take(1);  // the version, checked above
  const std::uint64_t opponent = reader.take(1);
  const std::uint64_t markedCheckers = reader.take(1);
  if (opponent > 1 || markedCheckers > 1) return refused("its game options are out of range");
  CoreState state;
  state.game = {opponent == 1 ? Opponent::Strong : Opponent::Classic, markedCheckers == 1};
  state.controls.markedColumn = static_cast<int>(reader.take(1));
  const std::uint64_t controlFlags = reader.take(1);
  state.controls.heldButtons = static_cast<std::uint16_t>(reader.take(2));
  state.frames = reader.take(8);
  const std::uint64_t keyCount = reader.take(4);
  state.controls.heldKeys = reader.take(8);
  if (state.controls.markedColumn < 1 || state.controls.markedColumn > 8 ||
      (controlFlags & ~(PointerHeldFlag | MarkShownFlag)) != 0) {
    return refused("its controls are out of range");
  }
  state.controls.pointerHeld = (controlFlags & PointerHeldFlag) != 0;
  state.controls.markShown = (controlFlags & MarkShownFlag) != 0;
  if (state.frames > MostFramesSaved) return refused("it runs longer than a state may");
  if (keyCount > MostKeysSaved) return refused("it has more keys than a state may");
  std::uint64_t lastFrame = 0;
  for (std::uint64_t index = 0; index < keyCount; ++index) {
    const std::uint64_t frame = reader.take(4);
    const auto first = static_cast<std::uint8_t>(reader.take(1));
    const auto key = keyFromBytes(first, static_cast<std::uint8_t>(reader.take(1)));
    if (!key) return refused("one of its keys is no key");
    if (frame < lastFrame || frame >= state.frames) return refused("its keys are out of order");
    lastFrame = frame;
    state.keys.push_back({static_cast<std::uint32_t>(frame), *key});
  }
  const std::size_t used = HeaderSize + keyCount * KeyEntrySize;
  if (std::any_of(body.begin() + static_cast<std::ptrdiff_t>(used), body.end(),
                  [](std::uint8_t byte) { return byte != 0; })) {
    return refused("it holds bytes after its keys");
  }
  return state;
}

}  // namespace zeltivor::libretro
