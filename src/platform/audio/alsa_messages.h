#pragma once

namespace zeltivor {

// Keeps ALSA's library from writing its own lines on standard error (a machine without a sound
// card gets several) before the program's one line about having no sound. Call it before SDL's
// audio starts; SDL then loads the very library whose messages are silenced.
void silenceAlsaMessages();

}  // namespace zeltivor
