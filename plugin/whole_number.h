#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fx {

// A parameter value as a whole number. Hosts send any float, also far outside the registered
// range, so the value is clamped to [lowest, highest] first (which keeps the conversion defined),
// then rounded half away from zero (2.5 -> 3, -2.5 -> -3). A NaN reads as 0.
inline std::int32_t roundedWhole(float value, std::int32_t lowest, std::int32_t highest) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(static_cast<double>(value), static_cast<double>(lowest),
                                    static_cast<double>(highest));
  return static_cast<std::int32_t>(std::round(clamped));
}

// The whole int32 range: what a host is shown for an option or integer parameter.
inline std::int32_t roundedInt32(float value) {
  return roundedWhole(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace fx
