// Feeds arbitrary bytes to the libretro core: as a sequence of frames of keyboard, pad and
// pointer input, after which a save state must restore to the identical continuation and every
// damaged copy of it must be refused; or as a save state itself, which must be refused with a
// one-line reason or read back as a state that writes the same bytes again.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "invariant.h"
#include "platform/libretro/core_input.h"
#include "platform/libretro/core_run.h"
#include "platform/libretro/core_state.h"

namespace zeltivor::libretro {
namespace {

using fuzzing::require;

void checkReason(const std::string& why) {
  fuzzing::requireOneLine(why, "a refusal's reason empty or with a control character");
}

// A run's frames cost milliseconds under the sanitizers: enough for a drop and a move.
constexpr std::uint64_t MostFrames = 1500;
constexpr std::uint64_t FramesAfter = 90;

struct Output {
  std::vector<std::uint32_t> pixels;
  std::vector<std::int16_t> samples;
  bool operator==(const Output&) const = default;
};

Output runOn(CoreRun& run) {
  Output output;
  for (std::uint64_t frame = 0; frame < FramesAfter; ++frame) {
    run.runFrame({}, {});
    output.pixels.assign(run.pixels().begin(), run.pixels().end());
    output.samples.insert(output.samples.end(), run.samples().begin(), run.samples().end());
  }
  return output;
}

void playInput(std::span<const std::uint8_t> bytes) {
  CoreRun run({});
  // Four bytes a step: frames to run (and in the top three bits the pointer's height, in eight
  // steps that reach both answers), a keyboard event, pad buttons, the pointer.
  for (std::size_t at = 0; at + 4 <= bytes.size() && run.frames() < MostFrames; at += 4) {
    std::vector<Key> typed;
    const unsigned code = bytes[at + 1];
    if (auto key = keyForKeyboardEvent(true, code * 2, code, bytes[at + 2] >> 4)) {
      typed.push_back(std::move(*key));
    }
    // The low four bits are B, Y, Select and Start; the high four Left, Right, A and X's ids
    // are 6 to 9, so the byte's high half moves up by two.
    const auto buttons =
        static_cast<std::uint16_t>((bytes[at + 2] & 0x0F) | ((bytes[at + 2] & 0xF0) << 2));
    const PolledControls polled{buttons, (bytes[at + 3] & 1) != 0, (bytes[at + 3] - 128) * 256,
                                (bytes[at] >> 5) * 0x1400 - 0x4600};
    run.runFrame(std::move(typed), polled);
    for (unsigned frame = 0; frame < (bytes[at] & 0x1F); ++frame) run.runFrame({}, polled);
  }
  std::vector<std::uint8_t> state(stateSize());
  require(run.save(state), "a short run could not be saved");
  auto restored = CoreRun::restored(state, {});
  require(std::holds_alternative<std::unique_ptr<CoreRun>>(restored), "its own state refused");
  auto& again = *std::get<std::unique_ptr<CoreRun>>(restored);
  require(runOn(again) == runOn(run), "a restored run went on otherwise");
  // Any one byte changed is damage, and is refused.
  const std::size_t at = bytes.empty() ? 0 : (bytes[0] * 977u + bytes.size()) % state.size();
  state[at] ^= static_cast<std::uint8_t>(1u << (bytes.size() % 8));
  auto damaged = CoreRun::restored(state, {});
  require(std::holds_alternative<std::string>(damaged), "a damaged state accepted");
  checkReason(std::get<std::string>(damaged));
}

void readBytesAsState(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> state(bytes.begin(), bytes.end());
  state.resize(stateSize());
  // Sealed with its checksum, so that what is read is the contents.
  const auto body = std::span(state).first(state.size() - 4);
  const auto crc =
      static_cast<std::uint32_t>(crc32(0L, body.data(), static_cast<uInt>(body.size())));
  for (std::size_t index = 0; index < 4; ++index) {
    state[state.size() - 4 + index] = static_cast<std::uint8_t>(crc >> (8 * index));
  }
  const auto read = readState(state);
  if (const auto* why = std::get_if<std::string>(&read)) {
    checkReason(*why);
    return;
  }
  const CoreState& accepted = std::get<CoreState>(read);
  std::vector<std::uint8_t> written(stateSize());
  writeState(accepted, written);
  require(written == state, "an accepted state writes other bytes");
  if (accepted.frames > MostFrames) return;
  auto restored = CoreRun::restored(state, {});
  require(std::holds_alternative<std::unique_ptr<CoreRun>>(restored), "a read state refused");
  require(std::get<std::unique_ptr<CoreRun>>(restored)->frames() == accepted.frames,
          "a restored run at another frame");
}

}  // namespace
}  // namespace zeltivor::libretro

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    zeltivor::libretro::playInput(rest);
  } else {
    zeltivor::libretro::readBytesAsState(rest);
  }
  return 0;
}
