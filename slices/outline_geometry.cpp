#include "slices/outline_geometry.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

namespace fx {

namespace {

constexpr float kSamePoint = 0.001f;
constexpr float kStraightTolerance = 0.0001f;

float distance(PointF a, PointF b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool passesStraight(PointF previous, PointF point, PointF next) {
  const float e1x = point.x - previous.x;
  const float e1y = point.y - previous.y;
  const float e2x = next.x - point.x;
  const float e2y = next.y - point.y;
  const float cross = std::fabs(e1x * e2y - e1y * e2x);
  const float lengths = std::sqrt(e1x * e1x + e1y * e1y) * std::sqrt(e2x * e2x + e2y * e2y);
  const float dot = e1x * e2x + e1y * e2y;
  return cross < kStraightTolerance * std::max(1.0f, lengths) && dot > 0.0f;
}

// Repeatedly removes the first point, in index order, through which the outline runs straight, as
// if searching again from the start after every removal. Removing a point changes only whether
// its two neighbours qualify, so only they are looked at again: a min-queue of indexes still to
// examine keeps the "first in index order" rule while costing O(n log n) instead of O(n^2) on
// outlines with very many points in a row.
void removeStraightPasses(Outline& outline) {
  const int count = static_cast<int>(outline.size());
  if (count <= 3) return;
  std::vector<int> prev(count);
  std::vector<int> next(count);
  std::vector<char> removed(count, 0);
  std::vector<char> queued(count, 1);
  for (int i = 0; i < count; ++i) {
    prev[i] = (i + count - 1) % count;
    next[i] = (i + 1) % count;
  }
  std::priority_queue<int, std::vector<int>, std::greater<int>> toExamine;
  for (int i = 0; i < count; ++i) toExamine.push(i);
  int remaining = count;
  while (remaining > 3 && !toExamine.empty()) {
    const int i = toExamine.top();
    toExamine.pop();
    queued[i] = 0;
    if (removed[i]) continue;
    if (!passesStraight(outline[prev[i]], outline[i], outline[next[i]])) continue;
    removed[i] = 1;
    --remaining;
    const int before = prev[i];
    const int after = next[i];
    next[before] = after;
    prev[after] = before;
    for (int neighbour : {before, after}) {
      if (!queued[neighbour]) {
        queued[neighbour] = 1;
        toExamine.push(neighbour);
      }
    }
  }
  size_t kept = 0;
  for (int i = 0; i < count; ++i) {
    if (!removed[i]) outline[kept++] = outline[i];
  }
  outline.resize(kept);
}

}  // namespace

double signedArea(const Outline& outline) {
  const size_t count = outline.size();
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const PointF a = outline[i];
    const PointF b = outline[(i + 1) % count];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return sum * 0.5;
}

void cleanOutline(Outline& outline) {
  std::erase_if(outline, [](PointF p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
  size_t kept = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    if (kept > 0 && distance(outline[i], outline[kept - 1]) < kSamePoint) continue;
    outline[kept++] = outline[i];
  }
  outline.resize(kept);
  while (outline.size() >= 2 && distance(outline.back(), outline.front()) < kSamePoint) outline.pop_back();
  removeStraightPasses(outline);
}

}  // namespace fx
