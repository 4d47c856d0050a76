// The libretro entry points: the front end's callbacks kept, and each call handed to the run.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/libretro/core_options.h"
#include "platform/libretro/core_run.h"
#include "platform/libretro/libretro_api.h"

namespace {

using zeltivor::libretro::CoreOptions;
using zeltivor::libretro::CoreRun;

struct Frontend {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t poll = nullptr;
  retro_input_state_t input = nullptr;
  retro_log_printf_t log = nullptr;
};

Frontend frontend;
std::unique_ptr<CoreRun> core;
CoreOptions options;
bool shutdownAsked = false;
bool unsaveableTold = false;
// Netplay carries the keyboard only from a port whose device type is the keyboard, and never
// the pointer; the core learns that netplay is on from the states it asks for.
constexpr unsigned KeyboardPort = 1;
bool keyboardPortSet = false;
bool netplayOn = false;

void say(retro_log_level level, const std::string& message) {
  if (frontend.log != nullptr) frontend.log(level, "zeltivor: %s\n", message.c_str());
}

bool ask(unsigned command, void* data) {
  return frontend.environment != nullptr && frontend.environment(command, data);
}

std::optional<std::string_view> optionValue(const char* key) {
  retro_variable variable{key, nullptr};
  if (!ask(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) || variable.value == nullptr) {
    return std::nullopt;
  }
  return std::string_view(variable.value);
}

CoreOptions chosenOptions() {
  return zeltivor::libretro::chosenOptions(optionValue);
}

bool heldOn(unsigned device, unsigned id) {
  return frontend.input != nullptr && frontend.input(0, device, 0, id) != 0;
}

// The keyboard is polled like the pad rather than taken from the keyboard callback: netplay
// carries polled input to both peers, and no callback's key.
std::uint16_t heldModifiers() {
  std::uint16_t modifiers = 0;
  const auto either = [](unsigned left, unsigned right) {
    return heldOn(RETRO_DEVICE_KEYBOARD, left) || heldOn(RETRO_DEVICE_KEYBOARD, right);
  };
  if (either(RETROK_LSHIFT, RETROK_RSHIFT)) modifiers |= RETROKMOD_SHIFT;
  if (either(RETROK_LCTRL, RETROK_RCTRL)) modifiers |= RETROKMOD_CTRL;
  if (either(RETROK_LALT, RETROK_RALT)) modifiers |= RETROKMOD_ALT;
  if (either(RETROK_LMETA, RETROK_RMETA) || either(RETROK_LSUPER, RETROK_RSUPER)) {
    modifiers |= RETROKMOD_META;
  }
  return modifiers;
}

zeltivor::libretro::PolledControls polledControls() {
  zeltivor::libretro::PolledControls polled;
  const auto& keyCodes = zeltivor::libretro::polledKeyCodes();
  for (std::size_t index = 0; index < keyCodes.size(); ++index) {
    if (heldOn(RETRO_DEVICE_KEYBOARD, keyCodes[index])) polled.keys |= std::uint64_t{1} << index;
  }
  polled.modifiers = heldModifiers();
  for (const unsigned button :
       {RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_LEFT,
        RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_A}) {
    if (heldOn(RETRO_DEVICE_JOYPAD, button)) polled.buttons |= std::uint16_t(1u << button);
  }
  // What a peer would not see must not move the game.
  polled.pointerPressed =
      !netplayOn && heldOn(RETRO_DEVICE_POINTER, RETRO_DEVICE_ID_POINTER_PRESSED);
  if (polled.pointerPressed) {
    polled.pointerX = frontend.input(0, RETRO_DEVICE_POINTER, 0, RETRO_DEVICE_ID_POINTER_X);
    polled.pointerY = frontend.input(0, RETRO_DEVICE_POINTER, 0, RETRO_DEVICE_ID_POINTER_Y);
  }
  return polled;
}

void stepFrame() {
  bool updated = false;
  if (ask(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) {
    options = chosenOptions();
    core->setOptions(options);
  }
  if (frontend.poll != nullptr) frontend.poll();
  core->runFrame({}, polledControls());
  if (frontend.video != nullptr) {
    frontend.video(core->pixels().data(), zeltivor::ScreenWidth, zeltivor::ScreenHeight,
                   zeltivor::ScreenWidth * sizeof(std::uint32_t));
  }
  if (frontend.audio != nullptr) {
    frontend.audio(core->samples().data(), zeltivor::libretro::SamplesPerFrame);
  }
  if (core->ended() && !shutdownAsked) {
    shutdownAsked = true;
    ask(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

void startRun() {
  options = chosenOptions();
  core = std::make_unique<CoreRun>(options);
  shutdownAsked = false;
  unsaveableTold = false;
}

// Said once, as netplay begins: what of the player's input the other peers cannot see.
void noteNetplay() {
  int context = RETRO_SAVESTATE_CONTEXT_NORMAL;
  if (netplayOn || !ask(RETRO_ENVIRONMENT_GET_SAVESTATE_CONTEXT, &context) ||
      context != RETRO_SAVESTATE_CONTEXT_ROLLBACK_NETPLAY) {
    return;
  }
  netplayOn = true;
  say(RETRO_LOG_WARN, "netplay carries no pointer: touches and clicks play only outside netplay");
  if (!keyboardPortSet) {
    say(RETRO_LOG_WARN,
        "netplay carries the keyboard only with port 2's device type set to Keyboard; "
        "until then only the pad plays");
  }
}

bool askForPixelFormat() {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  return ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
}

}  // namespace

extern "C" {

void retro_set_environment(retro_environment_t environment) {
  frontend.environment = environment;
  bool noContent = true;
  ask(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noContent);
  ask(RETRO_ENVIRONMENT_SET_VARIABLES,
      const_cast<retro_variable*>(zeltivor::libretro::optionDeclarations()));
  static const retro_input_descriptor descriptors[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Mark the column to the left"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Mark the column to the right"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A,
       "Drop into the marked column / Yes / Next title page"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "No"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Enter"},
      {0, 0, 0, 0, nullptr},
  };
  ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));
  static const retro_controller_description pad[] = {{"RetroPad", RETRO_DEVICE_JOYPAD}};
  static const retro_controller_description keyboard[] = {{"Keyboard", RETRO_DEVICE_KEYBOARD},
                                                          {"None", RETRO_DEVICE_NONE}};
  static const retro_controller_info ports[] = {{pad, 1}, {keyboard, 2}, {nullptr, 0}};
  ask(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(ports));
  askForPixelFormat();
  retro_log_callback log{nullptr};
  if (ask(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) frontend.log = log.log;
}

void retro_set_video_refresh(retro_video_refresh_t video) {
  frontend.video = video;
}
void retro_set_audio_sample(retro_audio_sample_t /*sample*/) {}
void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) {
  frontend.audio = audio;
}
void retro_set_input_poll(retro_input_poll_t poll) {
  frontend.poll = poll;
}
void retro_set_input_state(retro_input_state_t input) {
  frontend.input = input;
}

void retro_init(void) {}
void retro_deinit(void) {
  core.reset();
  keyboardPortSet = false;
  netplayOn = false;
}

unsigned retro_api_version(void) {
  return RETRO_API_VERSION;
}

void retro_get_system_info(retro_system_info* info) {
  *info = retro_system_info{"Zeltivor", ZELTIVOR_VERSION, "", false, false};
}

void retro_get_system_av_info(retro_system_av_info* info) {
  info->geometry = {zeltivor::ScreenWidth, zeltivor::ScreenHeight, zeltivor::ScreenWidth,
                    zeltivor::ScreenHeight, 4.0f / 3.0f};
  info->timing = {static_cast<double>(zeltivor::libretro::FramesPerSecond),
                  static_cast<double>(zeltivor::libretro::SampleRate)};
}

void retro_set_controller_port_device(unsigned port, unsigned device) {
  if (port == KeyboardPort) keyboardPortSet = device == RETRO_DEVICE_KEYBOARD;
}

bool retro_load_game(const retro_game_info* /*game*/) {
  if (!askForPixelFormat()) {
    say(RETRO_LOG_ERROR, "the front end cannot show XRGB8888 pictures");
    return false;
  }
  try {
    startRun();
    return true;
  } catch (const std::exception& error) {
    say(RETRO_LOG_ERROR, error.what());
    return false;
  }
}

bool retro_load_game_special(unsigned /*type*/, const retro_game_info* /*info*/, size_t /*count*/) {
  return false;
}

void retro_unload_game(void) {
  core.reset();
}

void retro_reset(void) {
  if (core) startRun();
}

void retro_run(void) {
  if (!core) return;
  try {
    stepFrame();
  } catch (const std::exception& error) {
    say(RETRO_LOG_ERROR, error.what());
    core.reset();
    ask(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

size_t retro_serialize_size(void) {
  return zeltivor::libretro::stateSize();
}

bool retro_serialize(void* data, size_t size) {
  noteNetplay();
  if (!core || data == nullptr) return false;
  const bool saved = core->save({static_cast<std::uint8_t*>(data), size});
  if (!saved && !core->saveable() && !unsaveableTold) {
    unsaveableTold = true;
    say(RETRO_LOG_WARN, "this run has grown too long for a save state; Restart begins a new one");
  }
  return saved;
}

bool retro_unserialize(const void* data, size_t size) {
  if (!core || data == nullptr) return false;
  try {
    auto restored = CoreRun::restored({static_cast<const std::uint8_t*>(data), size}, options);
    if (auto* why = std::get_if<std::string>(&restored)) {
      say(RETRO_LOG_WARN, *why);
      return false;
    }
    core = std::move(std::get<std::unique_ptr<CoreRun>>(restored));
    shutdownAsked = core->ended();
    return true;
  } catch (const std::exception& error) {
    say(RETRO_LOG_ERROR, error.what());
    return false;
  }
}

void retro_cheat_reset(void) {}
void retro_cheat_set(unsigned /*index*/, bool /*enabled*/, const char* /*code*/) {}

unsigned retro_get_region(void) {
  return RETRO_REGION_NTSC;
}

void* retro_get_memory_data(unsigned /*id*/) {
  return nullptr;
}
size_t retro_get_memory_size(unsigned /*id*/) {
  return 0;
}

}  // extern "C"
