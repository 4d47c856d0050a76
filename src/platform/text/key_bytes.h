#pragma once

#include <string>
#include <string_view>

#include "services/keys.h"
#include "services/typed_text.h"

namespace zeltivor::text {

// Turns the bytes a terminal or a pipe sends into the game's keys: characters as themselves
// (beyond ASCII, UTF-8 whatever the locale, in code page 437), a newline as Enter, and the
// escape sequences of cursor and function keys as those keys; the sequence of a key the game's
// keyboard lacks gives none. A sequence or a character may arrive split over several reads;
// what is left unfinished waits for the next bytes, or for finish(). Bytes that begin a
// sequence but cannot end one are keys as typed. Ctrl+Q is no key: it quits, and what follows
// it is not read.
class KeyBytes {
 public:
  // Appends the keys that the bytes complete.
  void feed(std::string_view bytes, KeyQueue& keys);
  // Whether a sequence or a character begun is still waiting for its end (a lone Escape, the
  // first bytes of a character).
  bool pending() const { return !sequence_.empty() || utf8_.midCharacter(); }
  // Takes what is pending as it stands: a lone Escape is Escape, the bytes after it keys of
  // their own. For the end of the input, or when no more bytes came for a while.
  void finish(KeyQueue& keys);
  // Whether Ctrl+Q was typed.
  bool quitTyped() const { return quitTyped_; }

 private:
  void byte(unsigned char value, KeyQueue& keys);
  void sequenceByte(unsigned char value, KeyQueue& keys);
  void character(unsigned char value, KeyQueue& keys);
  // The sequence begun, as the keys typed.
  void giveBack(KeyQueue& keys);

  std::string sequence_;  // from the Escape on
  Utf8Decoder utf8_;
  bool quitTyped_ = false;
};

}  // namespace zeltivor::text
