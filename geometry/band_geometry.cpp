#include "geometry/band_geometry.h"

#include <algorithm>

namespace fx {

BandGeometry computeBandGeometry(const BandInputs& inputs, const StylePreset& preset) {
  const float h = static_cast<float>(inputs.outputHeight);
  BandGeometry band;
  band.thickness = std::max(preset.thicknessFraction * inputs.thickness * h, 0.75f);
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
      band.roundCorners = preset.roundCorners;
      break;
    case kCornersRound:
      band.roundCorners = true;
      break;
    default:
      band.roundCorners = false;
      break;
  }
  band.roundSize = inputs.roundSize;
  band.innerReachScaled = preset.innerReach * band.glowFactor;
  band.outerReachScaled = preset.outerReach * band.glowFactor;
  band.innerLimit = std::max(0.0f, t - band.edge0 + band.innerReachScaled * t);
  band.outerExtent = std::max(0.0f, band.edge0 + band.outerReachScaled * t);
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
  return params;
}

}  // namespace fx
