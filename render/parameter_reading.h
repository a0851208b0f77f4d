#pragma once

#include <cmath>

namespace fx {

// Reads an option or integer parameter. Hosts send any float (also far outside the registered
// range), so the value is clamped before rounding to keep the conversion to int defined; halves
// round away from zero (2.5 -> 3, -2.5 -> -3). A NaN reads as 0.
inline int readOption(float value) {
  if (!(value == value)) {
    return 0;
  }
  const float clamped = value < -1e8f ? -1e8f : (value > 1e8f ? 1e8f : value);
  return static_cast<int>(std::round(clamped));
}

}  // namespace fx
