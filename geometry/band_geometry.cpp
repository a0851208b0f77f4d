#include "geometry/band_geometry.h"

#include <algorithm>

namespace fx {

BandGeometry computeBandGeometry(const BandSettings& inputs, const BandStyle& style) {
  const float h = static_cast<float>(inputs.outputHeight);
  BandGeometry band;
  band.thickness = std::max(style.thicknessFraction * inputs.thickness * h, 0.75f);
  const float t = band.thickness;
  switch (inputs.position) {
    case kPositionInside:
      band.edge0 = -(h * inputs.inset);
      break;
    case kPositionCenter:
      band.edge0 = 0.5f * t;
      break;
    default:
      band.edge0 = h * inputs.inset + t;
      break;
  }
  band.glowFactor = std::max(inputs.glow, 1.0f);
  switch (inputs.corners) {
    case kCornersStyle:
      band.roundCorners = style.roundCorners;
      break;
    case kCornersRound:
      band.roundCorners = true;
      break;
    default:
      band.roundCorners = false;
      break;
  }
  band.roundSize = inputs.roundSize;
  if (style.reachGrowsWithPatternSize) band.reachScale = std::max(inputs.patternSize, 1.0f);
  const float k = band.reachScale;
  band.innerReachScaled = style.innerReach * band.glowFactor * k;
  band.outerReachScaled = style.outerReach * band.glowFactor * k;
  // Shapes that grow with "Pattern Size" are measured from the band's outer boundary, so inward the
  // whole distance from there (the band and the reach beyond it) grows by k: the shapes then fill
  // the same share of the mesh as at 1 and stay clear of the fade over its last quarter. At k = 1
  // the extra term is exactly 0 and every value is the unscaled one, bit for bit.
  band.innerLimit = std::max(0.0f, t - band.edge0 + band.innerReachScaled * t + (k - 1.0f) * t);
  band.outerExtent = std::max(0.0f, band.edge0 + band.outerReachScaled * t);
  // Growing shapes grow inward from the outer boundary.
  band.lightFrom = style.lightFrom;
  band.lightTo = style.lightTo * k;
  band.glowFrom = style.glowFrom;
  band.glowTo = style.glowTo;
  return band;
}

BandParams sliceBandParams(const BandGeometry& band, const SliceOutline& slice) {
  const float w = slice.boundsMax.x - slice.boundsMin.x;
  const float h = slice.boundsMax.y - slice.boundsMin.y;
  const float m = std::min(w, h);
  BandParams params;
  if (band.roundCorners) {
    params.radius = m > 1.0f ? band.roundSize * m : band.roundSize;
  }
  params.innerExtent = std::min(band.innerLimit, m > 1.0f ? 0.49f * m : 0.49f);
  params.outerExtent = band.outerExtent;
  // b = (edge0 - v) / T: the light range in offsets across the band.
  params.drawnLow = band.edge0 - band.lightTo * band.thickness;
  params.drawnHigh = band.edge0 - band.lightFrom * band.thickness;
  params.glowLow = band.edge0 - band.glowTo * band.thickness;
  params.glowHigh = band.edge0 - band.glowFrom * band.thickness;
  return params;
}

}  // namespace fx
