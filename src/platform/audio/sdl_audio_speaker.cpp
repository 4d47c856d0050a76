#include "platform/audio/sdl_audio_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/alsa_messages.h"
#include "platform/audio/alsa_playback.h"
#include "platform/audio/square_wave.h"
#include "platform/clock/wall_clock.h"

namespace zeltivor {

namespace {

// 256 samples at 32 kHz are 8 ms: a short buffer keeps the sound close behind its request,
// and a whole number of milliseconds keeps drivers that pace themselves by milliseconds (the
// disk driver) at the pace of real time, so that the tones of one sound stay within the slack.
constexpr int WantedSampleRate = 32000;
constexpr int WantedBufferSamples = 256;

// A sound server that is stopped or hung holds SDL's opening and closing of the device for ever.
// The game waits for either only this long: the opening of a device that answers takes a few
// milliseconds, the closing one buffer.
constexpr std::chrono::milliseconds OpenWait{2000};
constexpr std::chrono::milliseconds CloseWait{500};

// Runs `work` on a thread of its own, waiting for it at most `wait`; whether it finished. One
// that did not is left to finish by itself or to end with the process, with nothing of the
// caller's in its hands.
bool finishedWithin(std::chrono::milliseconds wait, std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  const std::future<void> finished = done->get_future();
  std::thread worker([work = std::move(work), done] {
    work();
    // SDL keeps what it holds for a thread it did not start (its last error) until told.
    SDL_TLSCleanup();
    done->set_value();
  });
  if (finished.wait_for(wait) == std::future_status::ready) {
    worker.join();
    return true;
  }
  worker.detach();
  return false;
}

// The audio drivers SDL is to try, in its order: those SDL_AUDIODRIVER names, or else every one
// SDL tries by itself, which is all but the file and the silent one.
std::vector<std::string> driversToTry() {
  std::vector<std::string> drivers;
  const char* const named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (named != nullptr && *named != '\0') {
    for (std::string_view rest = named;;) {
      const auto comma = rest.find(',');
      drivers.emplace_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) return drivers;
      rest.remove_prefix(comma + 1);
    }
  }
  for (int index = 0; index < SDL_GetNumAudioDrivers(); ++index) {
    const std::string driver = SDL_GetAudioDriver(index);
    if (driver != "disk" && driver != "dummy") drivers.push_back(driver);
  }
  return drivers;
}

bool isAlsa(const std::string& driver) {
  return SDL_strcasecmp(driver.c_str(), "alsa") == 0;
}

std::string joined(const std::vector<std::string>& drivers) {
  std::string list;
  for (const std::string& driver : drivers) list += (list.empty() ? "" : ",") + driver;
  return list;
}

void sayNoSound(std::ostream& diagnostics, const std::string& why) {
  diagnostics << "zeltivor: no sound (" << why << "); playing silently\n";
}

// SDL's ALSA driver scans for devices on a thread of the lowest priority, and shutting that
// driver down waits for the thread's next scan: on a busy machine, seconds before a game without
// a sound card could start. So SDL never starts that driver where ALSA cannot open its device.
// Otherwise SDL chooses as ever: the first driver that starts, and ALSA's starts wherever its
// library is, so without it only the drivers before it are left. Returns whether SDL's audio
// started; if not, has said why.
bool startAudio(std::ostream& diagnostics) {
  std::vector<std::string> drivers = driversToTry();
  const auto alsa = std::find_if(drivers.begin(), drivers.end(), isAlsa);
  const std::optional<std::string> alsaRefusal =
      alsa != drivers.end() ? alsaPlaybackRefusal() : std::nullopt;
  if (alsaRefusal) {
    drivers.erase(alsa, drivers.end());
    if (drivers.empty()) {
      sayNoSound(diagnostics, *alsaRefusal);
      return false;
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, joined(drivers).c_str(), SDL_HINT_OVERRIDE);
  }
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // Later speakers choose afresh, from the environment as it is then.
  if (alsaRefusal) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!started) sayNoSound(diagnostics, alsaRefusal.value_or(SDL_GetError()));
  return started;
}
}  // namespace

// An opening of the device on a thread of its own, which the game may stop waiting for: then
// that thread closes again what it opened late.
struct SdlAudioSpeaker::Opening {
  std::mutex mutex;
  bool finished = false;
  bool givenUp = false;
  std::unique_ptr<SdlAudioSpeaker> speaker;
  std::string said;
};

std::unique_ptr<SdlAudioSpeaker> SdlAudioSpeaker::open(std::ostream& diagnostics,
                                                       std::optional<int> volumePercent) {
  auto opening = std::make_shared<Opening>();
  finishedWithin(OpenWait, [opening, volumePercent] {
    std::ostringstream said;
    std::unique_ptr<SdlAudioSpeaker> speaker = openAtOnce(said, volumePercent);
    const std::lock_guard lock(opening->mutex);
    if (opening->givenUp) return;  // the speaker goes with this thread
    opening->finished = true;
    opening->speaker = std::move(speaker);
    opening->said = said.str();
  });
  const std::lock_guard lock(opening->mutex);
  if (!opening->finished) {
    opening->givenUp = true;
    sayNoSound(diagnostics, "the sound server did not answer");
    return nullptr;
  }
  diagnostics << opening->said;
  return std::move(opening->speaker);
}

std::unique_ptr<SdlAudioSpeaker> SdlAudioSpeaker::openAtOnce(std::ostream& diagnostics,
                                                             std::optional<int> volumePercent) {
  silenceAlsaMessages();
  if (!startAudio(diagnostics)) return nullptr;
  auto speaker = std::unique_ptr<SdlAudioSpeaker>(new SdlAudioSpeaker(0, nullptr, 0));
  SDL_AudioSpec wanted{};
  wanted.freq = WantedSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = WantedBufferSamples;
  wanted.callback = &SdlAudioSpeaker::fill;
  wanted.userdata = speaker.get();
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    sayNoSound(diagnostics, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  speaker->device_ = device;
  speaker->renderer_ = std::make_unique<SquareWaveRenderer>(
      obtained.freq, amplitudeFor(volumePercent.value_or(DefaultVolumePercent)));
  // A tone asked for now is first needed by the device's next request, at most one buffer
  // from now; the slack covers the time from a key to its tone being handed over.
  speaker->lead_ = obtained.samples * TimerHz / obtained.freq + SpeakerSlack;
  SDL_PauseAudioDevice(device, 0);
  return speaker;
}

SdlAudioSpeaker::SdlAudioSpeaker(std::uint32_t device, std::unique_ptr<SquareWaveRenderer> renderer,
                                 Cycles lead)
    : device_(device), renderer_(std::move(renderer)), lead_(lead) {}

SdlAudioSpeaker::~SdlAudioSpeaker() {
  if (device_ == 0) return;
  // Paused under the device's lock, which its thread holds only while it calls back: from here
  // on it never calls this speaker again, even if its closing is left unfinished.
  SDL_PauseAudioDevice(device_, 1);
  finishedWithin(CloseWait, [device = device_] {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  });
}

int SdlAudioSpeaker::sampleRate() const {
  return renderer_->sampleRate();
}

void SdlAudioSpeaker::startTone(const Tone& tone) {
  SDL_LockAudioDevice(device_);
  renderer_->addTone(tone);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioSpeaker::stopTones(Cycles at) {
  SDL_LockAudioDevice(device_);
  renderer_->stopAt(at);
  SDL_UnlockAudioDevice(device_);
}

std::optional<Speaker::SoundBeginning> SdlAudioSpeaker::takeSoundBeginning() {
  SDL_LockAudioDevice(device_);
  const std::optional<SoundBeginning> taken = std::exchange(soundBeginning_, std::nullopt);
  SDL_UnlockAudioDevice(device_);
  return taken;
}

void SdlAudioSpeaker::fill(void* speaker, std::uint8_t* stream, int length) {
  auto& self = *static_cast<SdlAudioSpeaker*>(speaker);
  // The device has asked for these samples now; they stand for a time one lead ago.
  const Cycles now = wallClockNow();
  const std::span samples(reinterpret_cast<std::int16_t*>(stream),
                          static_cast<std::size_t>(length) / sizeof(std::int16_t));
  self.renderer_->render(samples, now - self.lead_);
  self.noteSoundBeginning(samples, now);
}

void SdlAudioSpeaker::noteSoundBeginning(std::span<const std::int16_t> samples, Cycles handedOver) {
  // Within a sound no sample is an exact zero, so a sound begins at a non-zero sample after a
  // zero.
  std::optional<std::size_t> begins;
  for (std::size_t index = 0; index < samples.size(); ++index) {
    if (lastSampleSilent_ && samples[index] != 0) begins = index;
    lastSampleSilent_ = samples[index] == 0;
  }
  if (!begins) return;
  const auto offset = static_cast<Cycles>(*begins) * TimerHz / renderer_->sampleRate();
  soundBeginning_ = SoundBeginning{handedOver, handedOver + offset};
}

}  // namespace zeltivor
