#pragma once

#include <optional>
#include <string>

namespace zeltivor {

// Why ALSA cannot open the playback device that SDL's ALSA driver would open ($AUDIODEV, or
// "default"), e.g. "ALSA cannot open default: No such file or directory"; nothing when it can,
// or when ALSA's library is not installed. Call silenceAlsaMessages() first.
std::optional<std::string> alsaPlaybackRefusal();

}  // namespace zeltivor
