#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>

#include "platform/audio/speaker.h"
#include "services/timeline.h"

namespace zeltivor {

class SquareWaveRenderer;

// The loudspeaker through SDL audio: plays the speaker's timeline, placed on wallClockNow(),
// as a square wave. Needs no window, so the terminal sounds through it too.
class SdlAudioSpeaker final : public Speaker {
 public:
  // Opens the audio device, at a loudness from 0 (silent) to 100, or the default one. Without
  // a device, or when the sound server does not answer in time, writes one line to
  // `diagnostics` and returns null.
  static std::unique_ptr<SdlAudioSpeaker> open(std::ostream& diagnostics,
                                               std::optional<int> volumePercent = std::nullopt);
  // Closes the device, but waits for a sound server that does not answer only a moment: then
  // the device is left open until the process ends.
  ~SdlAudioSpeaker();
  SdlAudioSpeaker(const SdlAudioSpeaker&) = delete;
  SdlAudioSpeaker& operator=(const SdlAudioSpeaker&) = delete;

  void startTone(const Tone& tone) override;
  void stopTones(Cycles at) override;

  Cycles lead() const override { return lead_; }
  std::optional<SoundBeginning> takeSoundBeginning() override;
  int sampleRate() const;

 private:
  struct Opening;
  static std::unique_ptr<SdlAudioSpeaker> openAtOnce(std::ostream& diagnostics,
                                                     std::optional<int> volumePercent);
  SdlAudioSpeaker(std::uint32_t device, std::unique_ptr<SquareWaveRenderer> renderer, Cycles lead);
  static void fill(void* speaker, std::uint8_t* stream, int length);
  void noteSoundBeginning(std::span<const std::int16_t> samples, Cycles handedOver);

  std::uint32_t device_;
  std::unique_ptr<SquareWaveRenderer> renderer_;
  Cycles lead_;
  // Written by the device's thread, under the device's lock.
  bool lastSampleSilent_ = true;
  std::optional<SoundBeginning> soundBeginning_;
};

}  // namespace zeltivor
