#pragma once

#include <cstddef>

#include "slices/setup.h"

namespace fx {

// Contours with at most this many points are never thinned: every hand-made or host-made slice
// and mask stays exactly as drawn, point for point.
inline constexpr std::size_t kThinningMinPoints = 4096;

// How far, in output pixels, a thinned outline may stray from the original one.
inline constexpr float kThinningTolerance = 0.25f;

// A contour of more than kThinningMinPoints points, many of them closer together than
// `tolerance`, is reduced to the points that lie at least `tolerance` from the previously kept one
// (one pass, linear time). Every dropped point lies within `tolerance` of a kept one and every
// kept edge within `tolerance` of the dropped points it replaces, so the outline moves by less than
// `tolerance`. Returns false, and leaves `out` untouched, when the contour is kept as it is (too
// few points, or nothing would be dropped); then the caller uses `contour` itself.
bool thinContour(const Outline& contour, float tolerance, Outline& out);

}  // namespace fx
