// A front end in miniature: loads the core with dlopen, as RetroArch does, and plays it through
// the libretro API alone, checking it against the headless game.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/zeltivor_run.h"
#include "platform/audio/sound_analysis.h"
#include "platform/audio/square_wave.h"
#include "platform/libretro/libretro_api.h"
#include "platform/overlay/shell_overlay.h"
#include "services/palette.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

constexpr int FramesPerSecond = 60;
constexpr int SampleRate = 44'100;
constexpr int SamplesPerFrame = SampleRate / FramesPerSecond;

// What the front end saw and what it holds for the core to read.
struct Host {
  std::vector<unsigned> commands;
  bool noGame = false;
  int pixelFormat = -1;
  std::vector<std::string> descriptions;
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> chosen;
  bool variablesUpdated = false;
  bool shutdownAsked = false;
  std::vector<std::string> messages;
  std::vector<std::string> warnings;  // logged at RETRO_LOG_WARN
  int savestateContext = RETRO_SAVESTATE_CONTEXT_NORMAL;
  std::map<unsigned, std::vector<std::string>> portTypes;  // port: the device types offered

  std::vector<std::uint32_t> frame;
  int framesShown = 0;
  std::vector<std::int16_t> heard;  // the left channel of every sample handed over
  std::string problems;             // what broke the API's promises

  std::set<unsigned> heldKeys;   // keyboard keys held until released
  std::set<unsigned> typedKeys;  // keyboard keys held for the next frame alone
  std::uint16_t buttons = 0;
  bool pointerPressed = false;
  int pointerX = 0;
  int pointerY = 0;
};

Host host;

void logLine(retro_log_level level, const char* format, ...) {
  std::array<char, 512> line{};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line.data(), line.size(), format, arguments);
  va_end(arguments);
  if (level == RETRO_LOG_WARN) host.warnings.emplace_back(line.data());
}

bool environment(unsigned command, void* data) {
  host.commands.push_back(command);
  switch (command) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
      host.noGame = *static_cast<const bool*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      host.pixelFormat = *static_cast<const retro_pixel_format*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      for (auto* descriptor = static_cast<const retro_input_descriptor*>(data);
           descriptor->description != nullptr; ++descriptor) {
        host.descriptions.emplace_back(descriptor->description);
      }
      return true;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      for (auto* variable = static_cast<const retro_variable*>(data); variable->key != nullptr;
           ++variable) {
        host.variables[variable->key] = variable->value;
      }
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto chosen = host.chosen.find(variable->key);
      if (chosen == host.chosen.end()) return false;
      variable->value = chosen->second.c_str();
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = std::exchange(host.variablesUpdated, false);
      return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE:
      host.messages.emplace_back(static_cast<const retro_message*>(data)->msg);
      return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = logLine;
      return true;
    case RETRO_ENVIRONMENT_GET_SAVESTATE_CONTEXT:
      *static_cast<int*>(data) = host.savestateContext;
      return true;
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO: {
      unsigned port = 0;
      for (auto* info = static_cast<const retro_controller_info*>(data); info->types != nullptr;
           ++info, ++port) {
        for (unsigned type = 0; type < info->num_types; ++type) {
          host.portTypes[port].emplace_back(info->types[type].desc);
        }
      }
      return true;
    }
    case RETRO_ENVIRONMENT_SHUTDOWN:
      host.shutdownAsked = true;
      return true;
    default:
      return false;
  }
}

void showFrame(const void* data, unsigned width, unsigned height, size_t pitch) {
  if (data == nullptr || width != 320 || height != 200 || pitch < 320 * 4) {
    host.problems += "a frame of another shape; ";
    return;
  }
  host.frame.resize(320 * 200);
  for (unsigned row = 0; row < height; ++row) {
    std::memcpy(host.frame.data() + row * 320, static_cast<const char*>(data) + row * pitch,
                320 * 4);
  }
  ++host.framesShown;
}

size_t playSamples(const std::int16_t* data, size_t frames) {
  if (frames != SamplesPerFrame) host.problems += "a frame of " + std::to_string(frames) + "; ";
  for (size_t index = 0; index < frames; ++index) {
    if (data[2 * index] != data[2 * index + 1]) host.problems += "channels differ; ";
    host.heard.push_back(data[2 * index]);
  }
  return frames;
}

void poll() {}

std::int16_t inputState(unsigned port, unsigned device, unsigned /*index*/, unsigned id) {
  if (port != 0) return 0;
  if (device == RETRO_DEVICE_KEYBOARD) {
    return host.heldKeys.contains(id) || host.typedKeys.contains(id) ? 1 : 0;
  }
  if (device == RETRO_DEVICE_JOYPAD) return (host.buttons >> id) & 1;
  if (device == RETRO_DEVICE_POINTER && id == RETRO_DEVICE_ID_POINTER_PRESSED) {
    return host.pointerPressed ? 1 : 0;
  }
  if (device == RETRO_DEVICE_POINTER && id == RETRO_DEVICE_ID_POINTER_X) {
    return static_cast<std::int16_t>(host.pointerX);
  }
  if (device == RETRO_DEVICE_POINTER && id == RETRO_DEVICE_ID_POINTER_Y) {
    return static_cast<std::int16_t>(host.pointerY);
  }
  return 0;
}

// CTest names the core in the environment: a path compiled in would tie this test's object to one
// build folder, and every new clone would compile it again.
const char* corePath() {
  const char* path = std::getenv("ZELTIVOR_CORE_PATH");
  if (path == nullptr || *path == '\0') {
    throw std::runtime_error("ZELTIVOR_CORE_PATH names no core to load (ctest sets it)");
  }
  return path;
}

// The core, loaded as a front end loads it: its functions found by name.
class LoadedCore {
 public:
  LoadedCore() : library_(dlopen(corePath(), RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) throw std::runtime_error(dlerror());
  }
  ~LoadedCore() { dlclose(library_); }
  LoadedCore(const LoadedCore&) = delete;
  LoadedCore& operator=(const LoadedCore&) = delete;

  template <typename Function>
  Function* find(const char* name) const {
    void* symbol = dlsym(library_, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("no ") + name);
    return reinterpret_cast<Function*>(symbol);
  }

 private:
  void* library_;
};

class CoreHost : public ::testing::Test {
 protected:
  void SetUp() override {
    host = Host{};
    core_.find<void(retro_environment_t)>("retro_set_environment")(environment);
    core_.find<void(retro_video_refresh_t)>("retro_set_video_refresh")(showFrame);
    core_.find<void(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(playSamples);
    core_.find<void(retro_input_poll_t)>("retro_set_input_poll")(poll);
    core_.find<void(retro_input_state_t)>("retro_set_input_state")(inputState);
    core_.find<void()>("retro_init")();
  }
  void TearDown() override {
    unload_();
    core_.find<void()>("retro_deinit")();
    EXPECT_EQ(host.problems, "");
  }

  bool load() { return load_(nullptr); }
  void run(int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) {
      run_();
      host.typedKeys.clear();
    }
  }
  // A key typed on the keyboard: held for the next frame, with Shift for a capital.
  void type(char character) {
    const bool capital = character >= 'A' && character <= 'Z';
    host.typedKeys.insert(static_cast<unsigned char>(capital ? character - 'A' + 'a' : character));
    if (capital) host.typedKeys.insert(RETROK_LSHIFT);
  }
  std::vector<std::uint8_t> serialize() {
    std::vector<std::uint8_t> state(size_());
    EXPECT_TRUE(serialize_(state.data(), state.size()));
    return state;
  }
  bool unserialize(const std::vector<std::uint8_t>& state) {
    return unserialize_(state.data(), state.size());
  }

  LoadedCore core_;
  bool (*load_)(const retro_game_info*) =
      core_.find<bool(const retro_game_info*)>("retro_load_game");
  void (*unload_)() = core_.find<void()>("retro_unload_game");
  void (*run_)() = core_.find<void()>("retro_run");
  void (*reset_)() = core_.find<void()>("retro_reset");
  size_t (*size_)() = core_.find<size_t()>("retro_serialize_size");
  bool (*serialize_)(void*, size_t) = core_.find<bool(void*, size_t)>("retro_serialize");
  bool (*unserialize_)(const void*,
                       size_t) = core_.find<bool(const void*, size_t)>("retro_unserialize");
};

TEST_F(CoreHost, DeclaresWhatAFrontEndNeedsToRunItWithoutContent) {
  EXPECT_TRUE(host.noGame);
  EXPECT_EQ(host.pixelFormat, RETRO_PIXEL_FORMAT_XRGB8888);
  EXPECT_EQ(std::count(host.commands.begin(), host.commands.end(),
                       RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK),
            0)
      << "netplay carries no key of the keyboard callback";
  EXPECT_EQ(host.descriptions.size(), 5u);
  EXPECT_EQ(host.portTypes[0], std::vector<std::string>{"RetroPad"});
  EXPECT_EQ(host.portTypes[1], (std::vector<std::string>{"Keyboard", "None"}));
  EXPECT_EQ(host.variables.size(), 5u);
  EXPECT_TRUE(host.variables.contains("zeltivor_volume"));
  EXPECT_EQ(host.variables["zeltivor_mute"], "Mute; off|on");
  EXPECT_EQ(host.variables["zeltivor_title_flicker"], "Title page flicker; on|off");
  EXPECT_TRUE(host.variables["zeltivor_opponent"].ends_with("; classic|strong"));
  EXPECT_TRUE(host.variables["zeltivor_marked_checkers"].ends_with("; off|on"));
  EXPECT_EQ(core_.find<unsigned()>("retro_api_version")(), 1u);

  retro_system_info info{};
  core_.find<void(retro_system_info*)>("retro_get_system_info")(&info);
  EXPECT_FALSE(info.need_fullpath);
  EXPECT_STREQ(info.valid_extensions, "");
  retro_system_av_info av{};
  core_.find<void(retro_system_av_info*)>("retro_get_system_av_info")(&av);
  EXPECT_EQ(av.geometry.base_width, 320u);
  EXPECT_EQ(av.geometry.base_height, 200u);
  EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
  EXPECT_EQ(av.timing.fps, FramesPerSecond);
  EXPECT_EQ(av.timing.sample_rate, SampleRate);

  ASSERT_TRUE(load());
  run(3);
  EXPECT_EQ(host.framesShown, 3);
  EXPECT_EQ(host.heard.size(), 3u * SamplesPerFrame);
}

// The headless game's pictures and states at its key waits and its tones, with the keys typed
// ahead.
struct Reference {
  std::vector<Picture> waitPictures;
  std::vector<int> waitPalettes;
  std::vector<GameState> waitStates;
  std::vector<testing::HeardTone> tones;
};

// The game's state at each key wait: what the overlay shows there.
class WaitStates final : public RunObserver {
 public:
  void watch(const GameView& game) { game_ = &game; }
  void keyWaitBegins(const Screen& /*screen*/) override { states.push_back(game_->state()); }
  std::vector<GameState> states;

 private:
  const GameView* game_ = nullptr;
};

Reference headlessRun(const std::string& keys) {
  testing::RecordingPlatform platform;
  WaitStates waitStates;
  RunObservers observers;
  observers.add(&platform);
  observers.add(&waitStates);
  ZeltivorRun run(platform, &observers);
  waitStates.watch(run);
  std::vector<Key> typed;
  for (const char key : keys) typed.push_back(ordinaryKey(key));
  testing::stepOnVirtualTime(run, testing::typedAhead(typed));
  Reference reference{platform.waitPictures, platform.waitPalettes, waitStates.states, {}};
  for (const Tone& tone : platform.tones) {
    reference.tones.push_back({tone.frequencyHz, static_cast<int>(tone.duration / 2048)});
  }
  EXPECT_TRUE(platform.stopsAt.empty());
  return reference;
}

std::vector<std::uint32_t> pixelsOf(const Picture& picture, int palette) {
  std::vector<std::uint32_t> pixels;
  for (const std::uint8_t index : picture) {
    const Rgb& colour = PaletteColours[palette & 1][index];
    pixels.push_back(std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
                     colour.blue);
  }
  return pixels;
}

// The picture with the overlay's marks for the state over it, as the core composes its frame.
std::vector<std::uint32_t> withOverlay(std::vector<std::uint32_t> pixels,
                                       const OverlayState& state) {
  paintOverlay(overlayMarks(state), pixels, ScreenWidth);
  for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

bool showing(const std::vector<std::uint32_t>& expected) {
  return host.frame.size() == expected.size() &&
         std::equal(expected.begin(), expected.end(), host.frame.begin(),
                    [](std::uint32_t want, std::uint32_t got) { return want == (got & 0xFFFFFF); });
}

// Through the title pages, the player first, five moves.
const std::string GameKeys = "abcdy45436";

TEST_F(CoreHost, ShowsTheHeadlessPictureAtEveryKeyWaitAndSoundsItsTones) {
  const Reference reference = headlessRun(GameKeys);
  ASSERT_GT(reference.waitPictures.size(), GameKeys.size());
  ASSERT_TRUE(load());
  constexpr int MostFramesToAWait = 60 * FramesPerSecond;
  for (std::size_t wait = 0; wait <= GameKeys.size(); ++wait) {
    const auto expected =
        withOverlay(pixelsOf(reference.waitPictures[wait], reference.waitPalettes[wait]),
                    {reference.waitStates[wait], std::nullopt, ""});
    int frames = 0;
    for (; frames < MostFramesToAWait && !showing(expected); ++frames) run();
    ASSERT_LT(frames, MostFramesToAWait) << "never showed the picture of wait " << wait + 1;
    if (wait < GameKeys.size()) type(GameKeys[wait]);
  }
  run(2 * FramesPerSecond);  // the last tones
  EXPECT_EQ(testing::checkTonesHeard(host.heard, SampleRate, reference.tones, 4.0),
            std::vector<std::string>{});
}

// Input by the frame: keyboard, pad buttons held, pointer held at an x.
struct FrameInput {
  std::vector<char> keys;
  std::set<unsigned> heldKeys;   // keyboard keys held until released
  std::set<unsigned> typedKeys;  // keyboard keys held for the next frame alone
  std::uint16_t buttons = 0;
  bool pointerPressed = false;
  int pointerX = 0;
};

// Random input of every kind, `keys` typed on the keyboard about once in `keyEvery` frames.
std::vector<FrameInput> randomInput(std::uint32_t seed, int frames, const std::string& keys,
                                    unsigned keyEvery) {
  std::mt19937 random(seed);
  std::vector<FrameInput> input(static_cast<std::size_t>(frames));
  for (FrameInput& frame : input) {
    if (random() % keyEvery == 0) frame.keys.push_back(keys[random() % keys.size()]);
    frame.buttons = static_cast<std::uint16_t>(random() % 3 == 0 ? random() & 0x1FF : 0);
    frame.pointerPressed = random() % (2 * keyEvery) == 0;
    frame.pointerX = static_cast<int>(random() % 0xFFFF) - 0x7FFF;
  }
  return input;
}

// Play that goes on for long: the pad's marked column and its drops, which answer yes to
// another game; the keyboard and the pointer seldom (their digits would end the program).
std::vector<FrameInput> padPlay(std::uint32_t seed, int frames) {
  std::mt19937 random(seed);
  std::vector<FrameInput> input = randomInput(seed, frames, "12345678", 3000);
  constexpr std::array<unsigned, 3> Buttons{RETRO_DEVICE_ID_JOYPAD_LEFT,
                                            RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_A};
  for (FrameInput& frame : input) {
    frame.buttons = 0;
    if (random() % 30 == 0) frame.buttons = static_cast<std::uint16_t>(1u << Buttons[random() % 3]);
  }
  return input;
}

struct Played {
  std::vector<std::vector<std::uint32_t>> frames;
  std::vector<std::int16_t> heard;
  friend bool operator==(const Played&, const Played&) = default;
};

class StateAt : public CoreHost, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  Played play(const std::vector<FrameInput>& input, std::size_t from, std::size_t to) {
    Played played;
    const std::size_t heardBefore = host.heard.size();
    for (std::size_t frame = from; frame < to; ++frame) {
      for (const char key : input[frame].keys) type(key);
      host.buttons = input[frame].buttons;
      host.pointerPressed = input[frame].pointerPressed;
      host.pointerX = input[frame].pointerX;
      run();
      played.frames.push_back(host.frame);
    }
    played.heard.assign(host.heard.begin() + static_cast<std::ptrdiff_t>(heardBefore),
                        host.heard.end());
    return played;
  }
};

TEST_P(StateAt, ARestoredStateContinuesIdenticallyInPictureAndSound) {
  std::mt19937 random(GetParam());
  const std::vector<FrameInput> input = padPlay(GetParam(), 6000);
  const std::size_t saveAt = 200 + random() % 3000;
  SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", saved at frame " + std::to_string(saveAt));
  ASSERT_TRUE(load());
  play(input, 0, saveAt);
  ASSERT_FALSE(host.shutdownAsked);  // saved while the game goes on
  const std::vector<std::uint8_t> state = serialize();
  const Played onwards = play(input, saveAt, saveAt + 1500);
  ASSERT_TRUE(unserialize(state));
  const Played again = play(input, saveAt, saveAt + 1500);
  EXPECT_TRUE(again == onwards);
  EXPECT_NE(std::adjacent_find(onwards.frames.begin(), onwards.frames.end(), std::not_equal_to<>()),
            onwards.frames.end());
  EXPECT_EQ(size_(), state.size());  // one size for the whole session
}

INSTANTIATE_TEST_SUITE_P(Seeds, StateAt, ::testing::Values(1u, 2u, 3u, 20261220u));

// Netplay runs both peers on the same polled input and rolls one back when its guess of the
// other's input was wrong: the same input must give the same run, and a state restored while a
// key is held must not type that key again.
TEST_P(StateAt, TheSamePolledInputGivesTheSameRunAndAHeldKeyOutlivesARestore) {
  std::mt19937 random(GetParam());
  const std::vector<FrameInput> input = randomInput(GetParam(), 3000, "abcdyn12345678 ", 40);
  ASSERT_TRUE(load());
  const Played first = play(input, 0, input.size());
  reset_();
  const Played second = play(input, 0, input.size());
  EXPECT_TRUE(first == second);

  // A key held from a new run's start, saved 12 frames in: the key typed once, before and after.
  reset_();
  host.buttons = 0;
  host.pointerPressed = false;
  host.heldKeys = {'a'};
  run(12);
  const std::vector<std::uint8_t> state = serialize();
  run(200);
  const std::vector<std::uint32_t> onwards = host.frame;
  ASSERT_TRUE(unserialize(state));
  run(200);
  EXPECT_TRUE(host.frame == onwards);
  host.heldKeys.clear();
  run(300);
  const Reference reference = headlessRun("a");
  EXPECT_TRUE(showing(withOverlay(pixelsOf(reference.waitPictures[1], reference.waitPalettes[1]),
                                  {reference.waitStates[1], std::nullopt, ""})));
}

TEST_F(CoreHost, ADamagedStateIsRefusedAndTheRunGoesOn) {
  ASSERT_TRUE(load());
  for (const char key : std::string("abcd")) {
    type(key);
    run(90);
  }
  std::vector<std::uint8_t> state = serialize();
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{7}, state.size() / 2, state.size() - 1}) {
    std::vector<std::uint8_t> damaged = state;
    damaged[at] ^= 0x20;
    EXPECT_FALSE(unserialize(damaged)) << "byte " << at;
  }
  state.pop_back();
  EXPECT_FALSE(unserialize(state));
  EXPECT_FALSE(unserialize_(nullptr, size_()));
  run(1);
  EXPECT_EQ(host.framesShown, 4 * 90 + 1);
}

TEST_F(CoreHost, ThousandsOfFramesOfRandomInputNeverBreakIt) {
  ASSERT_TRUE(load());
  std::mt19937 random(7);
  const std::vector<FrameInput> input = randomInput(7, 20000, "123456789ynYN\r\x1b q", 20);
  std::vector<std::uint8_t> saved = serialize();
  for (std::size_t frame = 0; frame < input.size(); ++frame) {
    for (const char key : input[frame].keys) type(key);
    // Keys of every kind, with and without modifiers, straight from the front end.
    // Keys of every kind, modifiers among them, held and released straight from the front end.
    if (const unsigned code = random() % 330; host.heldKeys.erase(code) == 0) {
      host.heldKeys.insert(code);
    }
    host.buttons = input[frame].buttons;
    host.pointerPressed = input[frame].pointerPressed;
    host.pointerX = input[frame].pointerX;
    run();
    if (frame % 997 == 0) saved = serialize();
    if (frame % 1499 == 0) {
      EXPECT_TRUE(unserialize(saved));
    }
    if (host.shutdownAsked) {
      reset_();
      host.shutdownAsked = false;
    }
  }
  EXPECT_EQ(host.framesShown, static_cast<int>(input.size()));
}

TEST_F(CoreHost, ThePadMarksAColumnForAsLongAsNoKeyIsTyped) {
  ASSERT_TRUE(load());
  const auto press = [&](unsigned button) {
    host.buttons = static_cast<std::uint16_t>(1u << button);
    run();
    host.buttons = 0;
    run(30);
  };
  for (int page = 0; page < 4; ++page) {
    run(120);
    press(RETRO_DEVICE_ID_JOYPAD_A);
  }
  run(60);
  press(RETRO_DEVICE_ID_JOYPAD_A);  // yes: the player goes first
  run(120);
  for (int step = 0; step < 3; ++step) press(RETRO_DEVICE_ID_JOYPAD_LEFT);
  press(RETRO_DEVICE_ID_JOYPAD_A);
  run(600);
  // The same as typing the keys, with column 1 marked over the picture and no message beside.
  const Reference reference = headlessRun("abcdy1");
  const auto picture = pixelsOf(reference.waitPictures.back(), reference.waitPalettes.back());
  EXPECT_TRUE(showing(withOverlay(picture, {GameState::HumanTurn, 1, ""})));
  EXPECT_EQ(host.messages, std::vector<std::string>{});
  // A letter the game ignores, from the keyboard: the mark goes, the picture stays.
  type('x');
  run();
  EXPECT_TRUE(showing(picture));
  press(RETRO_DEVICE_ID_JOYPAD_RIGHT);
  EXPECT_TRUE(showing(withOverlay(picture, {GameState::HumanTurn, 2, ""})));
}

// The pointer's -0x7fff to 0x7fff across and down the picture, at the middle of pixel (x, y).
constexpr int pointerAcross(int x) {
  return (2 * x + 1) * 0x7fff / 320 - 0x7fff;
}
constexpr int pointerDown(int y) {
  return (2 * y + 1) * 0x7fff / 200 - 0x7fff;
}

// Through the title pages by the pointer on the status line, no, four moves the computer
// wins, and yes at another game, which begins with the first title page again.
TEST_F(CoreHost, ThePointerAnswersBothQuestionsOnlyOnTheOverlaysButtons) {
  ASSERT_TRUE(load());
  const auto touch = [&](int x, int y) {
    host.pointerPressed = true;
    host.pointerX = pointerAcross(x);
    host.pointerY = pointerDown(y);
    run();
    host.pointerPressed = false;
    run(30);
  };
  const Reference reference = headlessRun("    n3333");
  const auto waitShown = [&](std::size_t wait) {
    const auto expected =
        withOverlay(pixelsOf(reference.waitPictures[wait], reference.waitPalettes[wait]),
                    {reference.waitStates[wait], std::nullopt, ""});
    int frames = 0;
    for (; frames < 60 * FramesPerSecond && !showing(expected); ++frames) run();
    return frames < 60 * FramesPerSecond;
  };
  std::size_t wait = 0;
  for (int page = 0; page < 4; ++page) {
    ASSERT_TRUE(waitShown(wait++));
    touch(5, 196);
  }
  ASSERT_TRUE(waitShown(wait));
  ASSERT_EQ(reference.waitStates[wait++], GameState::FirstMoverQuestion);
  touch(138, 104);  // the board, which answers nothing at a question
  touch(5, 196);    // nor does the status line
  touch(300, 112);  // no
  for (int move = 0; move < 4; ++move) {
    ASSERT_TRUE(waitShown(wait++)) << "move " << move;
    touch(106, 100);  // column 3
  }
  ASSERT_TRUE(waitShown(wait));
  ASSERT_EQ(reference.waitStates[wait++], GameState::ReplayQuestion);
  touch(138, 104);
  EXPECT_FALSE(host.shutdownAsked) << "a click beside the buttons ended the program";
  touch(300, 88);  // yes
  EXPECT_TRUE(waitShown(0));
  EXPECT_FALSE(host.shutdownAsked);
}

struct NetplayCase {
  const char* name;
  unsigned port2Device;
  std::vector<std::string> warned;  // the beginnings of the warnings, in order
};

class Netplay : public CoreHost, public ::testing::WithParamInterface<NetplayCase> {};

// Netplay carries neither the pointer nor, without a keyboard port, the keyboard: the core takes
// nothing from the pointer once it knows netplay is on, and says what is missing once.
TEST_P(Netplay, ThePointerPlaysNothingAndWhatIsNotCarriedIsSaidOnce) {
  ASSERT_TRUE(load());
  core_.find<void(unsigned, unsigned)>("retro_set_controller_port_device")(1,
                                                                           GetParam().port2Device);
  for (const char key : std::string("abcdy")) {
    type(key);
    run(120);
  }
  serialize();
  EXPECT_EQ(host.warnings, std::vector<std::string>{}) << "an ordinary state says nothing";
  host.savestateContext = RETRO_SAVESTATE_CONTEXT_ROLLBACK_NETPLAY;
  for (int frame = 0; frame < 3; ++frame) {
    serialize();
    run();
  }
  ASSERT_EQ(host.warnings.size(), GetParam().warned.size());
  for (std::size_t at = 0; at < GetParam().warned.size(); ++at) {
    EXPECT_TRUE(host.warnings[at].starts_with("zeltivor: " + GetParam().warned[at]))
        << host.warnings[at];
  }
  host.pointerPressed = true;
  host.pointerX = pointerAcross(106);  // column 3
  host.pointerY = pointerDown(100);
  run(300);
  host.pointerPressed = false;
  type('5');
  run(600);
  const Reference reference = headlessRun("abcdy5");
  EXPECT_TRUE(showing(pixelsOf(reference.waitPictures.back(), reference.waitPalettes.back())));
}

INSTANTIATE_TEST_SUITE_P(Ports, Netplay,
                         ::testing::Values(NetplayCase{"KeyboardPort",
                                                       RETRO_DEVICE_KEYBOARD,
                                                       {"netplay carries no pointer"}},
                                           NetplayCase{"PadPort",
                                                       RETRO_DEVICE_JOYPAD,
                                                       {"netplay carries no pointer",
                                                        "netplay carries the keyboard"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreHost, OptionsTakeEffectWhenTheFrontEndSaysTheyChanged) {
  ASSERT_TRUE(load());
  host.chosen["zeltivor_mute"] = "on";
  host.variablesUpdated = true;
  for (const char key : std::string("abcdy4")) {
    run(120);
    type(key);
  }
  run(300);
  EXPECT_TRUE(std::all_of(host.heard.begin(), host.heard.end(),
                          [](std::int16_t sample) { return sample == 0; }));
}

// The game's options a state holds, in the two bytes after its magic and version.
GameOptions gameOptionsSavedIn(const std::vector<std::uint8_t>& state) {
  return {state.at(5) == 1 ? Opponent::Strong : Opponent::Classic, state.at(6) == 1};
}

TEST_F(CoreHost, GameOptionsChosenTakeEffectAtRestartAndStayWithTheirStates) {
  const GameOptions strong{Opponent::Strong, true};
  host.chosen = {{"zeltivor_opponent", "strong"}, {"zeltivor_marked_checkers", "on"}};
  ASSERT_TRUE(load());
  run(10);
  const std::vector<std::uint8_t> savedStrong = serialize();
  EXPECT_EQ(gameOptionsSavedIn(savedStrong), strong);

  host.chosen.clear();
  host.variablesUpdated = true;
  run(10);
  EXPECT_EQ(gameOptionsSavedIn(serialize()), strong) << "changed in the middle of a run";
  reset_();
  run(10);
  EXPECT_EQ(gameOptionsSavedIn(serialize()), GameOptions{});

  ASSERT_TRUE(unserialize(savedStrong));
  run(10);
  EXPECT_EQ(gameOptionsSavedIn(serialize()), strong);
}

struct VolumeCase {
  const char* chosen;
  int heardPercent;
};

class VolumeOption : public CoreHost, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeOption, SetsTheLoudnessOrLeavesTheDefaultForAValueItDoesNotKnow) {
  host.chosen["zeltivor_volume"] = GetParam().chosen;
  ASSERT_TRUE(load());
  for (const char key : std::string("abcdy4")) {
    run(120);
    type(key);
  }
  run(300);
  int loudest = 0;
  for (const std::int16_t sample : host.heard) loudest = std::max(loudest, std::abs(sample));
  EXPECT_EQ(loudest, amplitudeFor(GetParam().heardPercent));
}

INSTANTIATE_TEST_SUITE_P(Values, VolumeOption,
                         ::testing::Values(VolumeCase{"100", 100}, VolumeCase{"20", 20},
                                           VolumeCase{"40", 40}, VolumeCase{"loud", 40},
                                           VolumeCase{"250", 40}, VolumeCase{"-10", 40},
                                           VolumeCase{"", 40}));

TEST_F(CoreHost, TheProgramsEndAsksTheFrontEndToCloseIt) {
  ASSERT_TRUE(load());
  for (const char key : std::string("abcdy")) {
    run(120);
    type(key);
  }
  // Columns in turn until the game is over; then a key that is not Y ends the program.
  for (int key = 0; key < 200 && !host.shutdownAsked; ++key) {
    type(static_cast<char>('1' + key % 8));
    run(240);
  }
  EXPECT_TRUE(host.shutdownAsked);
  const int shown = host.framesShown;
  run(10);  // a front end that runs it on sees the last picture, in silence
  EXPECT_EQ(host.framesShown, shown + 10);
  reset_();
  host.shutdownAsked = false;
  run(600);
  EXPECT_FALSE(host.shutdownAsked);
}

}  // namespace
}  // namespace zeltivor
