#pragma once

#include <cstdio>
#include <string>

#include "services/screen.h"

namespace zeltivor {

// Writes the picture as a 320 x 200 indexed PNG in the colours of the palette in force.
// Returns an error message, empty on success. The file appears under its name only once it is
// complete: nothing is left there when writing fails.
std::string writeScreenPng(const Screen& screen, const std::string& path);

// The same PNG into an open file; false when any of it could not be written.
bool writeScreenPng(const Screen& screen, std::FILE* file);

}  // namespace zeltivor
