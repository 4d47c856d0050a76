/*
 * Saves the terminal's modes once, at construction; takeAgain() builds its settings from that
 * copy, and the destructor puts it back.
 */
#include "platform/text/keys_one_by_one.h"

namespace zeltivor::text {

KeysOneByOne::KeysOneByOne(int descriptor) : descriptor_(descriptor) {
  // On a pipe tcgetattr fails, original_ stays empty, and the other methods do nothing.
  if (termios modes{}; tcgetattr(descriptor_, &modes) == 0) original_ = modes;
  takeAgain();
}

KeysOneByOne::~KeysOneByOne() {
  if (original_) tcsetattr(descriptor_, TCSANOW, &*original_);
}

void KeysOneByOne::takeAgain() const {
  if (!original_) return;
  termios modes = *original_;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(descriptor_, TCSANOW, &modes);
}

}  // namespace zeltivor::text
