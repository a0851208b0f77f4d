#include "geometry/contour_thinning.h"

namespace fx {
namespace {

bool within(PointF a, PointF b, float toleranceSquared) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy < toleranceSquared;
}

// Points that would be dropped: a first pass that allocates nothing, so a dense contour that keeps
// every point costs no copy.
std::size_t countDropped(const Outline& contour, float toleranceSquared) {
  std::size_t dropped = 0;
  PointF kept = contour.front();
  for (std::size_t i = 1; i < contour.size(); ++i) {
    if (within(contour[i], kept, toleranceSquared)) {
      ++dropped;
    } else {
      kept = contour[i];
    }
  }
  return dropped;
}

}  // namespace

bool thinContour(const Outline& contour, float tolerance, Outline& out) {
  if (contour.size() <= kThinningMinPoints) return false;
  const float toleranceSquared = tolerance * tolerance;
  const std::size_t dropped = countDropped(contour, toleranceSquared);
  if (dropped == 0) return false;
  out.clear();
  out.reserve(contour.size() - dropped);
  out.push_back(contour.front());
  for (std::size_t i = 1; i < contour.size(); ++i) {
    if (!within(contour[i], out.back(), toleranceSquared)) out.push_back(contour[i]);
  }
  return true;
}

}  // namespace fx
