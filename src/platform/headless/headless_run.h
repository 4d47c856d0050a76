#pragma once

#include "game/zeltivor_run.h"
#include "settings.h"

namespace zeltivor::headless {

// Plays the whole game headless, on virtual time, from the settings' key script (or the
// session's feed, a replay), tracing to the console's output. Returns the exit status: 0 when
// the run ends (the program exited or the keys ran out), 2 for a bad key script, a --screenshot
// that is not a regular file or a --screenshots folder that holds pictures already, 1 when the
// keys, a picture or the trace could not be read or written. A key file that is no regular file
// (standard input, a pipe, a FIFO) is read as the run goes, in little memory: a mistake in it
// ends the run where it is.
int playHeadless(const Settings& settings, const Session& session, const Console& console);

}  // namespace zeltivor::headless
