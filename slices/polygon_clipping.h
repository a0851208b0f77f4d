#pragma once

#include <vector>

#include "slices/setup.h"

namespace fx {

// Double-precision paths for the two polygon operations that slice masks need. Which clipping
// library does the work is this adapter's business alone.
using PathD = std::vector<Vec2d>;
using PathsD = std::vector<PathD>;

enum class ClipOperation { Intersection, Difference };

// Both operations return the region's exact border: strictly simple outlines (none touches itself)
// that share no edge with one another, so that every edge has the region on one side only. Outer
// outlines come first, clockwise on screen (positive signedArea with y down), then the holes,
// counter-clockwise; each starts at its top-most, then left-most vertex, and outlines of one kind
// are in the order of their points, so the same input always gives the same outlines.

// Union of closed paths with the non-zero fill rule, at 3 decimal places (coordinates scaled by
// 1000 and rounded to integers for the exact integer clipping, then scaled back).
PathsD unionNonZero(const PathsD& subjects);

// subjects (op) clips, non-zero fill for both, at 3 decimal places.
PathsD booleanNonZero(ClipOperation operation, const PathsD& subjects, const PathsD& clips);

}  // namespace fx
