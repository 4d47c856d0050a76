#pragma once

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

// A key written in the same notation.
std::string formatKey(const Key& key);

}  // namespace zeltivor::headless
