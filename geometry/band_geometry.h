#pragma once

#include <limits>

#include "geometry/slice_layouts.h"

namespace fx {

// Option indices of "Position" and "Corners".
enum BandPosition : int { kPositionInside = 0, kPositionCenter = 1, kPositionOutside = 2 };
enum CornerChoice : int { kCornersStyle = 0, kCornersRound = 1, kCornersSharp = 2 };

// The parameter values the band depends on, read once per frame; the defaults are the parameters'
// declared defaults.
struct BandSettings {
  int outputHeight = 0;    // outputHeight in pixels
  float thickness = 1.0f;  // "Thickness" value (0.75 pixels results when it is missing: pass 0)
  int position = kPositionInside;  // readOption("Position")
  float inset = 0.0f;              // "Inset" value
  float glow = 1.0f;               // "Glow" value (pass 1 when missing)
  int corners = kCornersStyle;     // readOption("Corners") (pass 0 when missing: the preset decides)
  float roundSize = 0.12f;         // "Round Size" value
  float patternSize = 1.0f;        // readPatternSize("Pattern Size")
};

// A light range without a limit on that side.
inline constexpr float kUnlimitedLight = std::numeric_limits<float>::infinity();

// What the band takes from the style: its thickness, corners and how far its drawing reaches.
struct BandStyle {
  float thicknessFraction = 0.0f;  // band thickness as a fraction of the output height
  bool roundCorners = false;       // corner shape when "Corners" is "Style"
  float innerReach = 0.0f;         // drawing area beyond the band, inward, in thicknesses
  float outerReach = 0.0f;         // drawing area beyond the band, outward, in thicknesses
  bool reachGrowsWithPatternSize = false;
  // The band coordinates (b: 0 on the outer boundary, 1 on the inner one) between which the style
  // can show light, its antialiasing aside; beyond them the mesh keeps its extents (the end fade
  // reads them) but is left undrawn. Scaled like the reach for a style whose shapes grow.
  float lightFrom = -kUnlimitedLight;
  float lightTo = kUnlimitedLight;
  // The band coordinates beyond which the style's light is a glow that the glow program draws; the
  // mesh of a split geometry is cut there (border_mesh.h). Unlimited: no glow part on that side.
  float glowFrom = -kUnlimitedLight;
  float glowTo = kUnlimitedLight;
};

// The band shared by all slices of one frame, in pixels; each slice turns it into its own
// BandParams. thickness and edge0 are also the shader's uT and uEdge0.
struct BandGeometry {
  float thickness = 0.75f;  // T: band thickness in pixels
  float edge0 = 0.0f;       // signed offset of the band's outer boundary (positive = outward)
  float glowFactor = 1.0f;  // R = max("Glow", 1)
  bool roundCorners = false;
  float roundSize = 0.0f;     // "Round Size", a fraction of each slice's smaller side
  float innerLimit = 0.0f;    // how far the mesh may reach inside the outline
  float outerExtent = 0.0f;   // how far the mesh reaches outside the outline, every slice
  // max("Pattern Size", 1) for a style whose shapes grow across the band with it, else 1.
  float reachScale = 1.0f;
  float innerReachScaled = 0.0f;  // preset innerReach * R * reachScale (part of the geometry key)
  float outerReachScaled = 0.0f;  // preset outerReach * R * reachScale (part of the geometry key)
  float lightFrom = -kUnlimitedLight;  // the style's light range in band units (part of the geometry key)
  float lightTo = kUnlimitedLight;
  float glowFrom = -kUnlimitedLight;  // where its glow part begins, in band units (part of the geometry key)
  float glowTo = kUnlimitedLight;
};

// Per-slice band: corner radius and how far the mesh reaches on each side of the outline, the
// offsets across the band (v: + outside, - inside) between which it is drawn and those beyond which
// it is the glow part.
struct BandParams {
  float radius = 0.0f;
  float innerExtent = 0.0f;
  float outerExtent = 0.0f;
  float drawnLow = -kUnlimitedLight;
  float drawnHigh = kUnlimitedLight;
  // The offsets beyond which the glow part lies (widened by glowCutMargin, border_mesh.h): inward
  // below glowLow, outward above glowHigh.
  float glowLow = -kUnlimitedLight;
  float glowHigh = kUnlimitedLight;
};

BandGeometry computeBandGeometry(const BandSettings& inputs, const BandStyle& style);

// The inner reach never exceeds 49 % of the slice's smaller side, so the strips of opposite edges
// never cross; the corner radius scales with that side.
BandParams sliceBandParams(const BandGeometry& band, const SliceOutline& slice);

}  // namespace fx
