#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/keys.h"

namespace zeltivor::headless {

// A script of keys: each printable character is one ordinary key, {NAME} one special key
// ({ENTER}, {ESC}, {F1} ...) and {{ the key "{".
struct KeyScriptError {
  std::string message;
};
std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script);

// Reads a script one key at a time, so that a script of any length is never held whole.
class KeyScriptReader {
 public:
  // Line breaks in a file are there for the reader's sake; on a command line they are mistakes.
  enum class LineBreaks { Skipped, Refused };
  KeyScriptReader(std::istream& script, LineBreaks lineBreaks);

  // The next key; none at the end of the script or at a mistake.
  std::optional<Key> next();
  // The mistake that ended the script, if one did.
  const std::optional<KeyScriptError>& error() const { return error_; }

 private:
  int take();
  std::optional<Key> fail(std::string message);

  std::istream& script_;
  LineBreaks lineBreaks_;
  std::size_t position_ = 0;  // of the character last taken, counted from 1
  std::optional<KeyScriptError> error_;
};

// A key written in the same notation.
std::string formatKey(const Key& key);

}  // namespace zeltivor::headless
