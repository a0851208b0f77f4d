#include "slices/polygon_clipping.h"

#include <cmath>
#include <polyclipping/clipper.hpp>

namespace fx {

namespace {

constexpr double kScale = 1000.0;  // 3 decimal places

ClipperLib::Paths toIntegerPaths(const PathsD& paths) {
  ClipperLib::Paths result;
  result.reserve(paths.size());
  for (const PathD& path : paths) {
    ClipperLib::Path& out = result.emplace_back();
    out.reserve(path.size());
    for (const Vec2d& p : path) {
      out.emplace_back(static_cast<ClipperLib::cInt>(std::round(p.x * kScale)),
                       static_cast<ClipperLib::cInt>(std::round(p.y * kScale)));
    }
  }
  return result;
}

PathsD toDoublePaths(const ClipperLib::Paths& paths) {
  PathsD result;
  result.reserve(paths.size());
  for (const ClipperLib::Path& path : paths) {
    PathD& out = result.emplace_back();
    out.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) {
      out.push_back({static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale});
    }
  }
  return result;
}

PathsD execute(ClipperLib::ClipType type, const PathsD& subjects, const PathsD* clips) {
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(toIntegerPaths(subjects), ClipperLib::ptSubject, true);
    if (clips) clipper.AddPaths(toIntegerPaths(*clips), ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    if (!clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return {};
    return toDoublePaths(solution);
  } catch (...) {
    // The library throws only for coordinates beyond its range, which the parser's limits rule
    // out; should it happen anyway, the region is treated as empty rather than crash the host.
    return {};
  }
}

}  // namespace

PathsD unionNonZero(const PathsD& subjects) { return execute(ClipperLib::ctUnion, subjects, nullptr); }

PathsD booleanNonZero(ClipOperation operation, const PathsD& subjects, const PathsD& clips) {
  const auto type = operation == ClipOperation::Intersection ? ClipperLib::ctIntersection
                                                             : ClipperLib::ctDifference;
  return execute(type, subjects, &clips);
}

}  // namespace fx
