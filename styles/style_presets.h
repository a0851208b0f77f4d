#pragma once

#include <array>
#include <cstddef>

namespace fx {

// The constant record of one border style. The style index is the same in the "Style" parameter,
// this table and the shader uniform uStyle.
struct StylePreset {
  const char* name;
  float thicknessFraction;  // band thickness as a fraction of the output height
  bool roundCorners;        // corner shape when "Corners" is "Style"
  float colorA[3];
  float colorB[3];
  float innerReach;  // drawing area beyond the band, inward, in thicknesses
  float outerReach;  // drawing area beyond the band, outward, in thicknesses
  // The style's shapes reach across the band in proportion to "Pattern Size" (Flame Tips' flames,
  // Silver Hooks' crescents), so above 1 its drawing area grows with it; every other style scales
  // its patterns along the path only.
  bool reachGrowsWithPatternSize;
};

inline constexpr size_t kStyleCount = 33;

extern const std::array<StylePreset, kStyleCount> stylePresets;

}  // namespace fx
