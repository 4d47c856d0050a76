#pragma once

#include <string>

#include "services/screen.h"

namespace zeltivor {

// Writes the picture as a 320 x 200 indexed PNG in the colours of the palette in force.
// Returns an error message, empty on success.
std::string writeScreenPng(const Screen& screen, const std::string& path);

}  // namespace zeltivor
