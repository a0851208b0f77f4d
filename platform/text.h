#pragma once

#include <string>

#include "platform/ascii.h"  // toLowerAscii

namespace fx {

// Copy without leading and trailing bytes of value 32 or less (bytes >= 128 are kept).
std::string trim(const std::string& text);

}  // namespace fx
