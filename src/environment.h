#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace zeltivor {

// Reads one environment variable; empty when it is not set. Given as a function, so that a
// test can say what the environment holds.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The program's own environment.
inline std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace zeltivor
