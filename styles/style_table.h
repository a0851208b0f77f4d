#pragma once

#include <array>
#include <cstddef>
#include <limits>

namespace fx {

// The constant record of one border style: everything that makes a style what it is apart from its
// shader function's body. The style index is the same in the "Style" parameter, the style table and
// the shader's uStyle.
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
  // The band coordinates (b: 0 on the outer boundary, 1 on the inner one) between which the style
  // can show light at any setting, its antialiasing aside; for a style whose shapes grow with
  // "Pattern Size", at a "Pattern Size" of 1 (lightTo grows with it). Beyond them its mesh is left
  // undrawn; a style with a glow lights its whole mesh (kLightEverywhere).
  float lightFrom;
  float lightTo;
  // The GLSL expression that paints the style for the fragment context `c`.
  const char* shaderCall;
  // Whether the style reads the position along the path. One that does not looks the same at u and
  // at u - P, so the seam blend at the path's end would only mix it with itself and is left out.
  bool followsPath;
};

// lightFrom or lightTo of a style that can show light on that side as far as its mesh reaches.
inline constexpr float kLightEverywhere = std::numeric_limits<float>::infinity();

inline constexpr size_t kStyleCount = 33;
// The style every index beyond the table draws.
inline constexpr int kLastStyle = static_cast<int>(kStyleCount) - 1;

// The style table, in the order of the "Style" option. An index beyond it draws the last style.
extern const std::array<StylePreset, kStyleCount> stylePresets;

}  // namespace fx
