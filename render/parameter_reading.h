#pragma once

#include <cstdint>

#include "plugin/whole_number.h"

namespace fx {

// Reads an option or integer parameter for drawing: clamped to +/-1e8, far inside every index the
// renderer uses, and rounded half away from zero; a NaN reads as 0.
inline int readOption(float value) {
  constexpr std::int32_t kOptionLimit = 100000000;
  return roundedWhole(value, -kOptionLimit, kOptionLimit);
}

}  // namespace fx
