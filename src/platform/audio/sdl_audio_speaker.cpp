#include "platform/audio/sdl_audio_speaker.h"

#include <SDL.h>

#include <span>

#include "platform/audio/square_wave.h"
#include "platform/clock/wall_clock.h"

namespace zeltivor {

namespace {

constexpr int WantedSampleRate = 48000;
// A power of two; 1024 samples keep the callbacks of drivers that pace themselves by whole
// milliseconds within a few per cent of real time.
constexpr int WantedBufferSamples = 1024;
// About a fifth of full scale: a square wave is loud.
constexpr std::int16_t Amplitude = 6000;
// Room between a tone's request and the moment the device needs its first sample, beyond one
// buffer: covers a late wake-up of the game and drivers that run a little fast.
constexpr Cycles LeadMargin = cyclesFromMilliseconds(20);

}  // namespace

std::unique_ptr<SdlAudioSpeaker> SdlAudioSpeaker::open(std::ostream& diagnostics) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    diagnostics << "zeltivor: no sound (" << SDL_GetError() << "); playing silently\n";
    return nullptr;
  }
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
    diagnostics << "zeltivor: no sound (" << SDL_GetError() << "); playing silently\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  speaker->device_ = device;
  speaker->renderer_ = std::make_unique<SquareWaveRenderer>(obtained.freq, Amplitude);
  speaker->lead_ = obtained.samples * TimerHz / obtained.freq + LeadMargin;
  SDL_PauseAudioDevice(device, 0);
  return speaker;
}

SdlAudioSpeaker::SdlAudioSpeaker(std::uint32_t device, std::unique_ptr<SquareWaveRenderer> renderer,
                                 Cycles lead)
    : device_(device), renderer_(std::move(renderer)), lead_(lead) {}

SdlAudioSpeaker::~SdlAudioSpeaker() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioSpeaker::sampleRate() const {
  return renderer_->sampleRate();
}

void SdlAudioSpeaker::startTone(const Tone& tone) {
  SDL_LockAudioDevice(device_);
  renderer_->addTone(tone);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioSpeaker::stopTones() {
  SDL_LockAudioDevice(device_);
  renderer_->stop();
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioSpeaker::fill(void* speaker, std::uint8_t* stream, int length) {
  auto& self = *static_cast<SdlAudioSpeaker*>(speaker);
  // The device has asked for these samples now; they stand for a time one lead ago.
  const std::span samples(reinterpret_cast<std::int16_t*>(stream),
                          static_cast<std::size_t>(length) / sizeof(std::int16_t));
  self.renderer_->render(samples, wallClockNow() - self.lead_);
}

}  // namespace zeltivor
