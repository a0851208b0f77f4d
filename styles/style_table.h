#pragma once

#include <array>
#include <cstddef>
#include <limits>

namespace fx {

// What a style's light is beyond the edges of its band's patterns: either the style's own program
// draws its whole mesh, or, where the light there is a glow of colour A and nothing else, the glow
// program draws that part (the mesh cut at b = from and b = to, widened by the antialiasing margin)
// with these values as its uniforms. The glow there is
//   weight * A * gl(d, radius * T * glow) * (pulseBase + pulseAmount * sin(2 t + 6 rnd))
// with d the distance in pixels from the band section [spanFrom, spanTo], and weight and radius
// those of the side the fragment lies on (outer below spanFrom, inner above spanTo).
inline constexpr float kNoGlowPart = std::numeric_limits<float>::infinity();

struct StyleGlow {
  // Band coordinates beyond which (two antialiasing half-widths aside) only the glow shows:
  // -kNoGlowPart and kNoGlowPart where the style's own program draws that side throughout.
  float from;
  float to;
  float spanFrom;
  float spanTo;
  float outerWeight;
  float outerRadius;
  float innerWeight;
  float innerRadius;
  float pulseBase;
  float pulseAmount;

  // Whether the glow program draws any part of the style's mesh.
  constexpr bool drawn() const { return from > -kNoGlowPart || to < kNoGlowPart; }
};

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
  // Where the glow program draws the style's glow (kNoGlowProgram: nowhere).
  StyleGlow glow;
};

// A style whose own program draws its whole mesh.
inline constexpr StyleGlow kNoGlowProgram{-kNoGlowPart, kNoGlowPart, 0, 0, 0, 0, 0, 0, 1, 0};

// lightFrom or lightTo of a style that can show light on that side as far as its mesh reaches.
inline constexpr float kLightEverywhere = std::numeric_limits<float>::infinity();

inline constexpr size_t kStyleCount = 33;
// The style every index beyond the table draws.
inline constexpr int kLastStyle = static_cast<int>(kStyleCount) - 1;

// The style table, in the order of the "Style" option. An index beyond it draws the last style.
extern const std::array<StylePreset, kStyleCount> stylePresets;

}  // namespace fx
