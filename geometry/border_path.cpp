#include "geometry/border_path.h"

#include <algorithm>
#include <cmath>

namespace fx {
namespace {

constexpr float kMinEdge = 1e-4f;
constexpr float kStraightTurn = 0.001f;
constexpr float kHairpinHalfAngle = 1.55f;
constexpr float kHairpinTangent = 48.078373f;  // tan(1.55): keeps hairpin arcs finite
constexpr float kQuarterTurn = 1.5707964f;

PointF add(PointF a, PointF b) { return {a.x + b.x, a.y + b.y}; }
PointF sub(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }
PointF scale(PointF a, float k) { return {a.x * k, a.y * k}; }
float length(PointF a) { return std::sqrt(a.x * a.x + a.y * a.y); }

struct CornerArc {
  float turn;       // signed turning angle t
  float radius;     // fitted radius D
  int segments;     // N
  PointF centre;
  PointF miterDir;  // md
  float miterDivisor;  // cm
};

CornerArc fitCorner(PointF cur, PointF dIn, PointF nIn, PointF nOut, float turn, float a, float b,
                    float radius) {
  CornerArc arc{};
  arc.turn = turn;
  const float theta = std::fabs(turn) / 2.0f;
  const float kt = theta > kHairpinHalfAngle ? kHairpinTangent : std::tan(theta);
  float d = std::min(radius, 0.5f * std::min(a, b) / kt);
  if (!(d > 0.0f)) {
    d = 0.0f;
  }
  arc.radius = d;
  const float perQuarter = d > 0.0f ? std::clamp(d * 0.25f, 4.0f, 24.0f) : 4.0f;
  arc.segments = std::clamp(static_cast<int>(std::ceil(std::fabs(turn) / kQuarterTurn * perQuarter)), 2, 64);
  const PointF qIn = sub(cur, scale(dIn, kt * d));
  arc.centre = turn > 0.0f ? sub(qIn, scale(nIn, d)) : add(qIn, scale(nIn, d));
  const PointF sum = add(nIn, nOut);
  const float sumLength = length(sum);
  arc.miterDir = sumLength <= 1e-12f ? PointF{0.0f, 0.0f} : PointF{sum.x / sumLength, sum.y / sumLength};
  arc.miterDivisor = std::max(std::cos(theta), 0.25f);
  return arc;
}

void appendCorner(const CornerArc& arc, PointF cur, PointF nIn, int32_t vertexId, float innerExtent,
                  float outerExtent, std::vector<PathPoint>& points) {
  const bool convex = arc.turn > 0.0f;
  const bool innerMiter = convex && arc.radius < innerExtent;
  const bool outerMiter = !convex && arc.radius < outerExtent;
  const PointF innerPoint = sub(cur, scale(arc.miterDir, innerExtent / arc.miterDivisor));
  const PointF outerPoint = add(cur, scale(arc.miterDir, outerExtent / arc.miterDivisor));
  for (int i = 0; i <= arc.segments; ++i) {
    const float phi = static_cast<float>(i) * arc.turn / static_cast<float>(arc.segments);
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    const PointF n{nIn.x * c - nIn.y * s, nIn.x * s + nIn.y * c};
    PathPoint point;
    point.position = convex ? add(arc.centre, scale(n, arc.radius)) : sub(arc.centre, scale(n, arc.radius));
    point.normal = n;
    point.vertexId = vertexId;
    point.hasInnerOverride = innerMiter;
    point.hasOuterOverride = outerMiter;
    if (innerMiter) {
      point.innerOverride = innerPoint;
    }
    if (outerMiter) {
      point.outerOverride = outerPoint;
    }
    points.push_back(point);
  }
}

// Non-finite coordinates (or edges too long for a float) are dropped like zero-length edges: they
// would only turn into NaN angles and segment counts further on.
bool usableEdges(float a, float b) { return a >= kMinEdge && b >= kMinEdge && std::isfinite(a) && std::isfinite(b); }

// How many vertices add points to the path: each adds at least two (a midpoint and one more).
size_t pathVertexCount(const Outline& polygon) {
  const size_t n = polygon.size();
  size_t count = 0;
  for (size_t j = 0; j < n; ++j) {
    const PointF cur = polygon[j];
    count += usableEdges(length(sub(cur, polygon[(j + n - 1) % n])), length(sub(polygon[(j + 1) % n], cur))) ? 1 : 0;
  }
  return count;
}

// Adds the points of vertex j: the midpoint of its incoming edge, then one straight point or the
// corner arc. A vertex next to a zero-length edge adds nothing.
void appendVertex(const Outline& polygon, size_t j, float radius, float innerExtent, float outerExtent,
                  std::vector<PathPoint>& points) {
  const size_t n = polygon.size();
  const PointF prev = polygon[(j + n - 1) % n];
  const PointF cur = polygon[j];
  const PointF next = polygon[(j + 1) % n];
  const PointF eIn = sub(cur, prev);
  const PointF eOut = sub(next, cur);
  const float a = length(eIn);
  const float b = length(eOut);
  if (!usableEdges(a, b)) {
    return;
  }
  const PointF dIn{eIn.x / a, eIn.y / a};
  const PointF dOut{eOut.x / b, eOut.y / b};
  const PointF nIn{dIn.y, -dIn.x};
  const PointF nOut{dOut.y, -dOut.x};

  PathPoint mid;
  mid.position = {(prev.x + cur.x) / 2.0f, (prev.y + cur.y) / 2.0f};
  mid.normal = nIn;
  mid.vertexId = -1;
  points.push_back(mid);

  const float turn = std::atan2(dIn.x * dOut.y - dIn.y * dOut.x, dIn.x * dOut.x + dIn.y * dOut.y);
  const auto vertexId = static_cast<int32_t>(j);
  if (std::fabs(turn) < kStraightTurn) {
    PathPoint straight;
    straight.position = cur;
    straight.normal = nIn;
    straight.vertexId = vertexId;
    points.push_back(straight);
    return;
  }
  const CornerArc arc = fitCorner(cur, dIn, nIn, nOut, turn, a, b, radius);
  appendCorner(arc, cur, nIn, vertexId, innerExtent, outerExtent, points);
}

void closeAndMeasure(std::vector<PathPoint>& points) {
  const auto firstMid = std::find_if(points.begin(), points.end(),
                                     [](const PathPoint& p) { return p.vertexId == -1; });
  if (firstMid != points.end()) {
    std::rotate(points.begin(), firstMid, points.end());
  }
  points.push_back(points.front());
  points[0].s = 0.0f;
  for (size_t k = 1; k < points.size(); ++k) {
    points[k].s = points[k - 1].s + length(sub(points[k].position, points[k - 1].position));
  }
}

void collectCorners(const std::vector<PathPoint>& points, std::vector<float>& corners) {
  size_t k = 0;
  while (k < points.size()) {
    size_t last = k;
    while (last + 1 < points.size() && points[last + 1].vertexId == points[k].vertexId) {
      ++last;
    }
    if (points[k].vertexId >= 0) {
      corners.push_back((points[k].s + points[last].s) / 2.0f);
    }
    k = last + 1;
  }
}

}  // namespace

float buildBorderPath(const Outline& polygon, float radius, float innerExtent, float outerExtent,
                      std::vector<PathPoint>& points, std::vector<float>& corners, size_t maxPoints) {
  points.clear();
  corners.clear();
  if (polygon.size() < 3) {
    return 0.0f;
  }
  // A path too long for the limit is found out cheaply, before anything is built, whenever its
  // vertices alone show it.
  if (maxPoints != kUnlimitedPathPoints && 2 * pathVertexCount(polygon) >= maxPoints) {
    return kPathOverLimit;
  }
  for (size_t j = 0; j < polygon.size(); ++j) {
    appendVertex(polygon, j, radius, innerExtent, outerExtent, points);
    // The closing copy of the first point is still to come.
    if (points.size() >= maxPoints) {
      points.clear();
      return kPathOverLimit;
    }
  }
  if (points.size() <= 2) {
    return 0.0f;
  }
  closeAndMeasure(points);
  collectCorners(points, corners);
  return points.back().s;
}

float cornerDistance(float s, float pathLength, const std::vector<float>& corners) {
  if (corners.empty()) {
    return kNoCornerDistance;
  }
  float best = 1e30f;
  for (float k : corners) {
    for (float candidate : {k - pathLength, k, k + pathLength}) {
      const float diff = s - candidate;
      if (std::fabs(diff) < std::fabs(best)) {
        best = diff;
      }
    }
  }
  return best;
}

float halfSideLength(float s, float pathLength, const std::vector<float>& corners) {
  if (corners.size() < 2) {
    return pathLength / 2.0f;
  }
  float next = corners.front() + pathLength;
  float previous = corners.back() - pathLength;
  for (float k : corners) {
    if (s >= k) {
      previous = std::max(previous, k);
    } else {
      next = std::min(next, k);
    }
  }
  return std::max((next - previous) / 2.0f, 1.0f);
}

namespace {

constexpr size_t kWalkCorners = 8;

// Candidates of one family: every corner shifted by one of -P, 0, +P. Shifting keeps the order,
// so within a family |s - c| falls and then rises with the corner position (also in float
// arithmetic, whose rounding is monotonic).
struct CandidateFamily {
  const std::vector<float>& corners;
  float shift;
  float at(size_t i) const { return shift == 0.0f ? corners[i] : corners[i] + shift; }
  size_t firstNotBelow(float s) const {
    size_t lo = 0;
    size_t hi = corners.size();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (at(mid) < s) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }
};

struct Nearest {
  size_t index = 0;
  bool found = false;
};

// Smallest index whose candidate is exactly `best` away from s, if any.
Nearest firstAtDistance(const CandidateFamily& family, float s, float best, size_t split) {
  if (split > 0 && std::fabs(s - family.at(split - 1)) == best) {
    // Below s the distance only falls with the index: find where it first reaches `best`.
    size_t lo = 0;
    size_t hi = split - 1;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (std::fabs(s - family.at(mid)) <= best) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return {lo, true};
  }
  if (split < family.corners.size() && std::fabs(s - family.at(split)) == best) {
    return {split, true};
  }
  return {};
}

}  // namespace

float cornerDistanceSorted(float s, float pathLength, const std::vector<float>& corners) {
  // For a few corners (cells, most masks) the plain walk is the cheaper one.
  if (corners.size() <= kWalkCorners) {
    return cornerDistance(s, pathLength, corners);
  }
  const CandidateFamily families[3] = {{corners, -pathLength}, {corners, 0.0f}, {corners, pathLength}};
  // The definition keeps the first candidate, in corner order and then family order, among those
  // with the smallest distance: find that distance, then the first candidate at it.
  size_t splits[3];
  float best = 1e30f;
  for (int f = 0; f < 3; ++f) {
    splits[f] = families[f].firstNotBelow(s);
    if (splits[f] > 0) {
      best = std::min(best, std::fabs(s - families[f].at(splits[f] - 1)));
    }
    if (splits[f] < corners.size()) {
      best = std::min(best, std::fabs(s - families[f].at(splits[f])));
    }
  }
  if (!(best < 1e30f) || !std::isfinite(s) || !std::isfinite(pathLength)) {
    return cornerDistance(s, pathLength, corners);
  }
  int bestFamily = -1;
  size_t bestIndex = 0;
  for (int f = 0; f < 3; ++f) {
    const Nearest n = firstAtDistance(families[f], s, best, splits[f]);
    if (n.found && (bestFamily < 0 || n.index < bestIndex)) {
      bestFamily = f;
      bestIndex = n.index;
    }
  }
  return s - families[bestFamily].at(bestIndex);
}

float halfSideLengthSorted(float s, float pathLength, const std::vector<float>& corners) {
  if (corners.size() <= kWalkCorners || !std::isfinite(s) || !std::isfinite(pathLength)) {
    return halfSideLength(s, pathLength, corners);
  }
  float next = corners.front() + pathLength;
  float previous = corners.back() - pathLength;
  // Corners at or before s are those before the first corner beyond s.
  const auto beyond = std::upper_bound(corners.begin(), corners.end(), s);
  if (beyond != corners.begin()) {
    previous = std::max(previous, *(beyond - 1));
  }
  if (beyond != corners.end()) {
    next = std::min(next, *beyond);
  }
  return std::max((next - previous) / 2.0f, 1.0f);
}

}  // namespace fx
