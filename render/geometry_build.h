#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "geometry/slice_layouts.h"

namespace fx {

// Everything one geometry depends on, taken on the render thread when the geometry key changes.
// Owns its copies (the setup is shared and immutable), so a build can run on any thread.
struct GeometryRequest {
  std::uint64_t key = 0;
  int layout = 0;   // readOption("Layout")
  SetupPtr setup;   // the Advanced Output setup for this output size, or empty
  int width = 0;    // output size in pixels
  int height = 0;
  int columns = 0;  // readOption("Columns"), readOption("Rows")
  int rows = 0;
  float gapPixels = 0.0f;  // width * "Gap"
  std::string onlySlices;
  BandGeometry band;
};

// One complete geometry: the slice list, its enable mask, the border mesh and the per-slice values
// of the slice data, for the key they were built from.
struct SliceGeometry {
  std::uint64_t key = 0;
  BandGeometry band;
  std::vector<SliceOutline> outlines;
  std::vector<std::uint8_t> enabled;
  std::vector<std::uint8_t> drawn;  // 1 = the slice has its border in the mesh, 0 = left out
  MeshFloats mesh;  // kBorderVertexFloats per vertex
  SeamWindows seams;  // each slice's run of the mesh, split at its seam window
  std::vector<float> pathLengths;
  std::vector<float> extents;
  std::size_t slicesListed = 0;   // slices of the layout, before any was left out
  std::size_t slicesLeftOut = 0;  // slices beyond the vertex budget
  bool fullFrameInstead = false;  // every slice was beyond it: the full frame stands in

  std::size_t vertexCount() const { return mesh.size() / kBorderVertexFloats; }
};

// Builds one geometry in steps, so that the render thread can do a small geometry at once and hand
// a large one on to a background thread, which carries on where the render thread stopped.
class GeometryBuild {
 public:
  // A build starts from the mesh storage of an earlier geometry, if one is handed in: a mesh grows
  // to its size only once.
  GeometryBuild(GeometryRequest inputs, MeshFloats recycledMesh);

  // Builds on until the geometry is complete (true) or, with limits, until about vertexLimit more
  // vertices were added or this call has taken workSecondsLimit on the work clock
  // (platform/work_clock.h) once at least kUntimedVertices were added, or until *cancel is set
  // (false; call again to go on). Slices that would not fit the vertex limit are not started, and a
  // setup too large to even list within it is not begun.
  bool advance(std::size_t vertexLimit, const std::atomic<bool>* cancel, double workSecondsLimit = kNoTimeLimit);

  bool complete() const { return complete_; }
  std::uint64_t key() const { return geometry_.key; }
  SliceGeometry& geometry() { return geometry_; }
  const SliceGeometry& geometry() const { return geometry_; }
  // The name of the setup the slices came from ("" without one), for log lines.
  const std::string& setupName() const;

  static constexpr std::size_t kNoLimit = kUnlimitedMeshVertices;
  static constexpr double kNoTimeLimit = std::numeric_limits<double>::infinity();

 private:
  SeamWindows* seams();
  void listSlices(int layout, const Setup* setup);  // the outlines and their enable mask
  bool startSlices(std::size_t vertexLimit);
  void addSlice(std::size_t slice);
  void drawFullFrameInstead();

  GeometryRequest inputs_;
  SliceGeometry geometry_;
  BorderMeshScratch scratch_;
  bool slicesListed_ = false;
  std::size_t nextSlice_ = 0;
  bool complete_ = false;
};

}  // namespace fx
