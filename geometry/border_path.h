#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "slices/setup.h"

namespace fx {

// One point of a contour's border path: a point on the (rounded) outline with its outward normal.
struct PathPoint {
  PointF position;
  PointF normal;
  float s = 0.0f;        // arc length from the path start
  int32_t vertexId = -1;  // polygon vertex the point belongs to; -1 for an edge midpoint
  bool hasInnerOverride = false;
  bool hasOuterOverride = false;
  PointF innerOverride;  // miter point that replaces the inner vertex
  PointF outerOverride;  // miter point that replaces the outer vertex
};

// Distance marker for a path without any corner.
inline constexpr float kNoCornerDistance = 10000.0f;

// buildBorderPath's result when the path would hold more than the points allowed.
inline constexpr float kPathOverLimit = -1.0f;
inline constexpr std::size_t kUnlimitedPathPoints = std::numeric_limits<std::size_t>::max();

// Builds the closed border path of one polygon (clockwise on screen, no repeated end point) into
// `points` (start at an edge midpoint, closing copy of the start at the end) and the arc-length
// positions of its corners into `corners`. Both are cleared first and keep their capacity. Vertices
// with an adjacent edge shorter than 1e-4 are dropped. Returns the path length, 0 when no path
// results (then `points` may hold up to two points and must not be used).
//   radius       corner radius (0 = sharp); fitted per corner to the adjacent edges
//   innerExtent  how far the band reaches inside: convex corners narrower than it get a miter
//   outerExtent  how far it reaches outside: concave corners narrower than it get a miter
//   maxPoints    the most points the caller takes: beyond it the build stops early (its cost
//                stays bounded however many points the polygon has) and returns kPathOverLimit
float buildBorderPath(const Outline& polygon, float radius, float innerExtent, float outerExtent,
                      std::vector<PathPoint>& points, std::vector<float>& corners,
                      std::size_t maxPoints = kUnlimitedPathPoints);

// Signed arc-length distance from s to the nearest corner (negative before it, in path direction),
// wrapping around the closed path of length pathLength; kNoCornerDistance without corners.
float cornerDistance(float s, float pathLength, const std::vector<float>& corners);

// Half the arc length of the side that s lies on (between the corners around it), at least 1;
// pathLength / 2 with fewer than two corners.
float halfSideLength(float s, float pathLength, const std::vector<float>& corners);

// The same two measures, for corner lists in ascending order as buildBorderPath makes them: a
// binary search instead of a walk over every corner, with identical results. The mesh asks for
// them at every path point, and a traced Advanced Output mask can have hundreds of corners.
float cornerDistanceSorted(float s, float pathLength, const std::vector<float>& corners);
float halfSideLengthSorted(float s, float pathLength, const std::vector<float>& corners);

}  // namespace fx
