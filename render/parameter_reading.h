#pragma once

#include <algorithm>
#include <cstdint>

#include "plugin/whole_number.h"
#include "render/rimflare_params.h"

namespace fx {

// Reads an option or integer parameter for drawing: clamped to +/-1e8, far inside every index the
// renderer uses, and rounded half away from zero; a NaN reads as 0.
inline int readOption(float value) {
  constexpr std::int32_t kOptionLimit = 100000000;
  return roundedWhole(value, -kOptionLimit, kOptionLimit);
}

// "Pattern Size" as the renderer uses it: the styles divide pattern periods by it and the mesh
// reach grows with it, so it is held to its registered range. A host that sends 0 or less would
// otherwise divide by zero (whole styles vanish or paint black); one that sends a huge value would
// push the mesh to infinity.
inline float readPatternSize(float value) {
  if (!(value >= kPatternSizeMin)) return kPatternSizeMin;
  return std::min(value, kPatternSizeMax);
}

}  // namespace fx
