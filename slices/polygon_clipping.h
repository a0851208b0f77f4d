#pragma once

#include <vector>

#include "slices/setup.h"

namespace fx {

// Double-precision paths for the two polygon operations that slice masks need. Which clipping
// library does the work is this adapter's business alone.
using PathD = std::vector<Vec2d>;
using PathsD = std::vector<PathD>;

enum class ClipOperation { Intersection, Difference };

// Union of closed paths with the non-zero fill rule, at 3 decimal places (coordinates scaled by
// 1000 and rounded to integers for the exact integer clipping, then scaled back).
PathsD unionNonZero(const PathsD& subjects);

// subjects (op) clips, non-zero fill for both, at 3 decimal places.
PathsD booleanNonZero(ClipOperation operation, const PathsD& subjects, const PathsD& clips);

}  // namespace fx
