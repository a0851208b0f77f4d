#include "slices/polygon_clipping.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <polyclipping/clipper.hpp>
#include <utility>

namespace fx {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kScale = 1000.0;  // 3 decimal places

// A result that still changes after this many merging passes is taken as it is.
constexpr int kMaxMergePasses = 4;

Paths toIntegerPaths(const PathsD& paths) {
  Paths result;
  result.reserve(paths.size());
  for (const PathD& path : paths) {
    Path& out = result.emplace_back();
    out.reserve(path.size());
    for (const Vec2d& p : path) {
      out.emplace_back(static_cast<cInt>(std::round(p.x * kScale)), static_cast<cInt>(std::round(p.y * kScale)));
    }
  }
  return result;
}

PathsD toDoublePaths(const Paths& paths) {
  PathsD result;
  result.reserve(paths.size());
  for (const Path& path : paths) {
    PathD& out = result.emplace_back();
    out.reserve(path.size());
    for (const IntPoint& p : path) {
      out.push_back({static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale});
    }
  }
  return result;
}

// Top-most first, then left-most (y grows downward).
bool topLeftFirst(const IntPoint& a, const IntPoint& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; }

void startTopLeft(Path& path) {
  std::rotate(path.begin(), std::min_element(path.begin(), path.end(), topLeftFirst), path.end());
}

bool pathBefore(const Path& a, const Path& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), topLeftFirst);
}

// Orders indices of contours by the contour they stand for, for searching among them.
struct ByForward {
  const std::vector<Path>& forward;
  bool operator()(size_t a, const Path& b) const { return pathBefore(forward[a], b); }
  bool operator()(const Path& a, size_t b) const { return pathBefore(a, forward[b]); }
};

// A contour and the same contour wound the other way add up to winding 0 everywhere, so under
// the non-zero rule the pair adds nothing; the library merges such exact opposite copies wrongly
// when other contours are present, so each such pair is dropped before it gets there.
Paths withoutOppositeCopies(Paths paths) {
  std::vector<Path> forward(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    forward[i] = paths[i];
    startTopLeft(forward[i]);
  }
  std::vector<size_t> sorted(paths.size());
  std::iota(sorted.begin(), sorted.end(), size_t{0});
  std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return pathBefore(forward[a], forward[b]); });
  std::vector<bool> dropped(paths.size(), false);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (dropped[i]) continue;
    Path backward(paths[i].rbegin(), paths[i].rend());
    startTopLeft(backward);
    const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(), backward, ByForward{forward});
    for (auto j = first; j != last; ++j) {
      if (*j != i && !dropped[*j]) {
        dropped[i] = dropped[*j] = true;
        break;
      }
    }
  }
  Paths kept;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!dropped[i]) kept.push_back(std::move(paths[i]));
  }
  return kept;
}

Paths execute(ClipperLib::ClipType type, const Paths& subjects, const Paths* clips) {
  ClipperLib::Clipper clipper;
  clipper.StrictlySimple(true);
  clipper.AddPaths(subjects, ClipperLib::ptSubject, true);
  if (clips) clipper.AddPaths(*clips, ClipperLib::ptClip, true);
  Paths solution;
  if (!clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return {};
  return solution;
}

// Vertices that lie within one grid step of another edge's interior are put into that edge. The
// rounding of intersection points to the grid leaves a vertex of one outline a fraction of a step
// beside an edge it truly lies on (a mask edge along the slice's edge, crossed by another mask
// edge); made exact, the touching is something the merge below can see and remove.
void snapVerticesOntoEdges(Paths& paths) {
  std::vector<IntPoint> vertices;
  for (const Path& path : paths) vertices.insert(vertices.end(), path.begin(), path.end());
  const auto byX = [](const IntPoint& a, const IntPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
  std::sort(vertices.begin(), vertices.end(), byX);
  std::vector<std::pair<double, IntPoint>> onEdge;
  for (Path& path : paths) {
    Path snapped;
    snapped.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
      const IntPoint a = path[i];
      const IntPoint b = path[(i + 1) % path.size()];
      snapped.push_back(a);
      const double dx = static_cast<double>(b.X - a.X);
      const double dy = static_cast<double>(b.Y - a.Y);
      const double length2 = dx * dx + dy * dy;
      const cInt top = std::min(a.Y, b.Y) - 1;
      const cInt bottom = std::max(a.Y, b.Y) + 1;
      onEdge.clear();
      auto v = std::lower_bound(vertices.begin(), vertices.end(), IntPoint(std::min(a.X, b.X) - 1, top), byX);
      for (; v != vertices.end() && v->X <= std::max(a.X, b.X) + 1; ++v) {
        if (v->Y < top || v->Y > bottom || *v == a || *v == b) continue;
        const double vx = static_cast<double>(v->X - a.X);
        const double vy = static_cast<double>(v->Y - a.Y);
        const double along = vx * dx + vy * dy;
        const double across = vx * dy - vy * dx;
        if (along <= 0.0 || along >= length2 || across * across > length2) continue;
        onEdge.push_back({along, *v});
      }
      std::sort(onEdge.begin(), onEdge.end(), [&](const auto& p, const auto& q) {
        return p.first != q.first ? p.first < q.first : byX(p.second, q.second);
      });
      for (const auto& [along, point] : onEdge) {
        if (!(point == snapped.back())) snapped.push_back(point);
      }
    }
    path = std::move(snapped);
  }
}

// Where an outline starts and in which order outlines come is otherwise left to the library,
// which sorts equal keys with an unstable sort: a fixed order keeps the digest and the start of
// the border path the same whatever standard library it was built with. Outer outlines (positive
// area: clockwise on screen) come first, then holes; each outline starts at its top-left vertex,
// where the host's own rectangles start too; outlines of one kind follow the order of their points.
void canonicalise(Paths& paths) {
  for (Path& path : paths) startTopLeft(path);
  std::vector<bool> outer(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) outer[i] = ClipperLib::Orientation(paths[i]);
  std::vector<size_t> order(paths.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (outer[a] != outer[b]) return static_cast<bool>(outer[a]);
    return pathBefore(paths[a], paths[b]);
  });
  Paths sorted;
  sorted.reserve(paths.size());
  for (size_t i : order) sorted.push_back(std::move(paths[i]));
  paths = std::move(sorted);
}

// One operation whose outlines are exactly the region's border. The library's strictly simple
// output can still hold an edge with the region on both sides or on neither where input edges lie
// on top of each other (a mask flush with the slice's edge, contours sharing an edge): an outer
// outline running across a notch's mouth with a hole touching it there, or two outlines side by
// side. A union of that result is the same region with those edges merged away; it is repeated
// until nothing changes, which for all but contrived input is after one pass.
PathsD clipped(ClipperLib::ClipType type, const PathsD& subjects, const PathsD* clips) {
  try {
    const Paths integerClips = clips ? toIntegerPaths(*clips) : Paths{};
    Paths subjectPaths = toIntegerPaths(subjects);
    if (!clips) subjectPaths = withoutOppositeCopies(std::move(subjectPaths));
    Paths region = execute(type, subjectPaths, clips ? &integerClips : nullptr);
    snapVerticesOntoEdges(region);
    canonicalise(region);
    for (int pass = 0; pass < kMaxMergePasses; ++pass) {
      Paths merged = execute(ClipperLib::ctUnion, region, nullptr);
      canonicalise(merged);
      const bool settled = merged == region;
      region = std::move(merged);
      if (settled) break;
    }
    return toDoublePaths(region);
  } catch (...) {
    // The library throws only for coordinates beyond its range, which the parser's limits rule
    // out; should it happen anyway, the region is treated as empty rather than crash the host.
    return {};
  }
}

}  // namespace

PathsD unionNonZero(const PathsD& subjects) { return clipped(ClipperLib::ctUnion, subjects, nullptr); }

PathsD booleanNonZero(ClipOperation operation, const PathsD& subjects, const PathsD& clips) {
  const auto type = operation == ClipOperation::Intersection ? ClipperLib::ctIntersection
                                                             : ClipperLib::ctDifference;
  return clipped(type, subjects, &clips);
}

}  // namespace fx
