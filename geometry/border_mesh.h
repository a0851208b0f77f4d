#pragma once

#include <cstddef>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_vertex.h"
#include "geometry/border_path.h"
#include "geometry/slice_layouts.h"
#include "platform/large_block_allocator.h"

namespace fx {

// The most vertices one frame's border mesh may hold (144 MB), whatever the setup: more than three
// times what a thousand large round-cornered slices at 3840 x 2160 need (1.2 million; the real host
// files seen need at most 25,000), and fifteen times less than what crashes llvmpipe (a vertex
// buffer beyond 2 GiB, 60 million vertices). Slices beyond it are left out whole, in list order.
inline constexpr std::size_t kMeshVertexBudget = 4'000'000;

// The border mesh, kBorderVertexFloats per vertex. A large one is built on a background thread and
// freed a few frames later, once it is on the GPU: its memory goes straight back to the system
// instead of staying in that thread's allocator arena.
using MeshFloats = std::vector<float, LargeBlockAllocator<float>>;

// Working buffers of appendBorderMesh, kept between calls so that a rebuild does not allocate per
// contour.
struct BorderMeshScratch {
  std::vector<PathPoint> points;
  std::vector<float> corners;
  std::vector<BorderVertex, LargeBlockAllocator<BorderVertex>> vertices;  // three per path point
  MeshFloats triangles;  // the contour's triangles before they join the mesh
  Outline thinned;                     // a dense contour after thinning
  MeshFloats sliceTriangles;  // a slice's triangles while they are split at its seam window
  MeshFloats seamTriangles;   // the part of them inside the window
  MeshFloats glowTriangles;   // the part of them beyond the glow offsets
};

// How far beyond the band's drawn offsets (BandParams::drawnLow, drawnHigh) a triangle whose v
// changes by `gradient` per pixel is still drawn: the styles' antialiasing spreads an edge over
// 0.75 times the change of b to the next pixel on both axes together, up to 1.06 times the
// gradient, and half a pixel more keeps rounding clear of it.
inline float antialiasingMargin(float gradient) { return 0.5f + 1.1f * gradient; }

// How far beyond the offsets where a style's glow part begins (BandParams::glowLow, glowHigh) the
// mesh is still drawn by the style's own program, for triangles whose v changes by `gradient` per
// pixel: some styles' lines spread over two antialiasing half-widths, up to 2.12 times the
// gradient, and half a pixel more keeps rounding clear of it. One margin serves a whole slice, that
// of its steepest triangle at the cut, so that neighbouring triangles cut their shared edges at the
// same points.
inline float glowCutMargin(float gradient) { return 0.5f + 2.2f * gradient; }

// appendBorderMesh's result when the contour's triangles would exceed the vertices allowed.
inline constexpr float kMeshOverLimit = -1.0f;
inline constexpr std::size_t kUnlimitedMeshVertices = kUnlimitedPathPoints;

// Appends the triangles (independent, three vertices each) of one contour's band to `mesh`, nine
// floats per vertex, the part of each between the band's drawn offsets only (the antialiasing
// margin added; every attribute of the part kept is interpolated as across the whole triangle),
// and returns the contour's path length (0, and nothing appended, when the contour yields no path). Near-degenerate triangles are left out. When the contour would add more
// than maxVertices vertices, nothing is appended and kMeshOverLimit is returned; the work stops
// early once the border path alone has more than a third as many points (with a visible band
// every path segment gives at least one triangle), so its cost stays bounded by the limit.
float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       MeshFloats& mesh, BorderMeshScratch& scratch,
                       std::size_t maxVertices = kUnlimitedMeshVertices);
float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       MeshFloats& mesh);

// Where a slice's path blends toward its start: the fragment main mixes the style at u with the
// style at u - P over u > P - min(thicknesses * T, share * P) (T the band's thickness, at least
// half a pixel, and P the slice's path length, at least 1).
struct SeamWindowRule {
  float thicknesses = 0.0f;
  float share = 0.0f;
};

// Each slice's run of the mesh, split at its seam window and at its glow part: slice i's triangles
// are the vertices from end[i - 1] (0 for the first) to end[i]. Those from glowStart[i] on are its
// glow part, beyond the band's glow offsets (BandParams::glowLow, glowHigh, widened by
// glowCutMargin; none where the style has no glow part). Of the others, those from seamStart[i] on
// hold its seam window, the ones before it lie outside the window (cut at a pixel before its
// start). A slice of several contours is not split at its seam window: it counts whole as seam
// window.
struct SeamWindows {
  SeamWindowRule rule;
  std::vector<std::size_t> seamStart;
  std::vector<std::size_t> glowStart;
  std::vector<std::size_t> end;
};

// The per-slice results of a rebuild beside the mesh itself: pathLengths gets one sum per slice and
// extents two floats per slice (innerExtent, outerExtent), the row-1 values of the slice data; when
// seams is given, each slice's run of the mesh is split at its seam window.
struct BorderMeshSlices {
  MeshFloats& mesh;
  std::vector<float>& pathLengths;
  std::vector<float>& extents;
  SeamWindows* seams = nullptr;
};

// Starts a rebuild for sliceCount slices: the mesh is emptied (capacity kept), path lengths and
// extents are zeroed.
void beginBorderMesh(std::size_t sliceCount, const BorderMeshSlices& out);

// Adds slice number i of the list: its extents, then every contour (a contour far denser than the
// output pixels along it is thinned first, contour_thinning.h) with the slice's summed path length.
// A slice whose triangles would take the mesh beyond vertexBudget vertices in all is left out
// whole: no triangles, path length 0, and false is returned.
bool appendSliceBorder(const SliceOutline& slice, std::size_t i, const BandGeometry& band, std::size_t vertexBudget,
                       const BorderMeshSlices& out, BorderMeshScratch& scratch);

// A whole mesh rebuild for a slice list, slice by slice in list order; a slice that does not fit
// into what is left of the budget is left out and the next ones are still tried. Returns the number
// of slices left out.
std::size_t rebuildBorderMesh(const std::vector<SliceOutline>& outlines, const BandGeometry& band,
                              MeshFloats& mesh, std::vector<float>& pathLengths,
                              std::vector<float>& extents, BorderMeshScratch& scratch,
                              std::size_t vertexBudget = kMeshVertexBudget, SeamWindows* seams = nullptr);

}  // namespace fx
