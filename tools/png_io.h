#pragma once

#include <optional>
#include <string>

#include "tools/image.h"

namespace fx::tools {

// Reads any PNG (palette, grey, 16-bit, with or without alpha) as 8-bit RGBA. On failure returns
// nullopt and says why in *error (missing file, not a PNG, damaged data).
std::optional<Image> readPng(const std::string& path, std::string* error);

// Writes an RGBA PNG. False and the reason in *error when the file cannot be written; a partly
// written file is removed.
bool writePng(const std::string& path, const Image& image, std::string* error);

}  // namespace fx::tools
