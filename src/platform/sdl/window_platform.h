#pragma once

#include <cstdint>
#include <optional>

#include "platform/audio/speaker.h"
#include "platform/sdl/window_mailbox.h"
#include "services/platform.h"

namespace zeltivor::sdl {

// The game's outside world in a window, as the game's own thread sees it: real time on the wall
// clock, the keys the window's thread delivers, pictures handed to that thread to show at the
// display's refreshes (held back while a sound plays, to be seen as it is heard), and tones
// through the speaker (or none).
class WindowPlatform final : public Platform {
 public:
  // Without a speaker the game plays silently at the same pace.
  WindowPlatform(WindowMailbox& mailbox, Speaker* speaker);

  Cycles now() override;
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& tone) override;
  void stopTones() override;
  Cycles toneJoinWindow() override;

 private:
  void reportSoundBeginning();

  WindowMailbox& mailbox_;
  Speaker* speaker_;
  const Screen* screen_ = nullptr;
  // The end of the latest tone, and the picture the latest tone began with.
  std::optional<Cycles> soundEnd_;
  std::optional<std::uint64_t> toneRevision_;
  Cycles toneStart_ = 0;
};

}  // namespace zeltivor::sdl
