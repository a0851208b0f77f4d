#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_path.h"
#include "geometry/slice_layouts.h"

namespace fx {

// One vertex of the border mesh: nine consecutive floats, stride 36 bytes, at the attribute
// locations of the border vertex shader (component counts 2, 1, 1, 2, 1, 1, 1).
struct BorderVertex {
  float pos[2];   // location 0 aPos: output pixels, y down
  float u;        // location 1 aU: arc length along the path
  float v;        // location 2 aV: offset across the band, + outside, - inside, 0 on the outline
  float normal[2];  // location 3 aN: unit outward normal
  float cornerDistance;  // location 4 aCD: signed arc-length distance to the nearest corner
  float halfSide;        // location 5 aHL: half the arc length of the side
  float slice;           // location 6 aSlice: slice number as a float
};

inline constexpr size_t kBorderVertexFloats = 9;
static_assert(sizeof(BorderVertex) == kBorderVertexFloats * sizeof(float));
static_assert(std::is_trivially_copyable_v<BorderVertex> && std::is_standard_layout_v<BorderVertex>);

// Working buffers of appendBorderMesh, kept between calls so that a rebuild does not allocate per
// contour.
struct BorderMeshScratch {
  std::vector<PathPoint> points;
  std::vector<float> corners;
  std::vector<BorderVertex> vertices;  // three per path point: centre, outer, inner
  std::vector<float> triangles;        // the contour's triangles before they join the mesh
};

// Appends the triangles (independent, three vertices each) of one contour's band to `mesh`, nine
// floats per vertex, and returns the contour's path length (0, and nothing appended, when the
// contour yields no path). Near-degenerate triangles are left out.
float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       std::vector<float>& mesh, BorderMeshScratch& scratch);
float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       std::vector<float>& mesh);

// A whole mesh rebuild for a slice list: `mesh` is emptied (capacity kept) and refilled slice by
// slice, contour by contour; pathLengths gets one sum per slice and extents two floats per slice
// (innerExtent, outerExtent), the row-1 values of the slice data.
void rebuildBorderMesh(const std::vector<SliceOutline>& outlines, const BandGeometry& band,
                       std::vector<float>& mesh, std::vector<float>& pathLengths,
                       std::vector<float>& extents, BorderMeshScratch& scratch);

}  // namespace fx
