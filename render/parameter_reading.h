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

// "Glow" as the renderer uses it: the mesh reaches out by a multiple of it and the styles widen
// their glows with it, so it is held to its registered range. A host that sends 1e30 would
// otherwise put the outer vertices 1e31 pixels away, and the largest float would put them at
// infinity.
inline float readGlow(float value) {
  if (!(value >= kGlowMin)) return kGlowMin;
  return std::min(value, kGlowMax);
}

}  // namespace fx
