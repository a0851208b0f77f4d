#include "render/geometry_build.h"

#include "styles/style_shader_sources.h"

#include <algorithm>
#include <utility>

#include "geometry/only_slices.h"
#include "platform/work_clock.h"
#include "render/mesh_limits.h"

namespace fx {
namespace {

// A point of an outline gives at least two path points, and a path point up to twelve vertices:
// what a slice (or a whole setup) may cost is judged from its points before anything is built.
constexpr std::size_t kVerticesPerOutlinePoint = 24;

// The cells of layouts other than Advanced Output never exceed 64 x 64.
constexpr int kMaxCellsPerSide = 64;

std::size_t pointCount(const std::vector<Outline>& contours) {
  std::size_t points = 0;
  for (const Outline& contour : contours) points += contour.size();
  return points;
}

// How many outline points the slice list will hold, without building it.
std::size_t listedPoints(const GeometryRequest& inputs) {
  const Setup* setup = inputs.setup.get();
  if (inputs.layout == kLayoutAdvancedOutput && setup != nullptr && !setup->slices.empty() && setup->compWidth > 0.0 &&
      setup->compHeight > 0.0) {
    std::size_t points = 0;
    for (const SetupSlice& slice : setup->slices) points += pointCount(slice.polygons);
    return points;
  }
  const auto cells = static_cast<std::size_t>(std::clamp(inputs.columns, 1, kMaxCellsPerSide)) *
                     static_cast<std::size_t>(std::clamp(inputs.rows, 1, kMaxCellsPerSide));
  return cells * 4;
}

}  // namespace

GeometryBuild::GeometryBuild(GeometryRequest inputs, MeshFloats recycledMesh) : inputs_(std::move(inputs)) {
  geometry_.key = inputs_.key;
  geometry_.band = inputs_.band;
  geometry_.mesh = std::move(recycledMesh);
  geometry_.mesh.clear();
  geometry_.seams.rule = {kSeamWindowThicknesses, kSeamWindowShare};
}

// The mesh is split at the slices' seam windows and glow parts only where the renderer draws it
// split.
SeamWindows* GeometryBuild::seams() {
  if (geometry_.outlines.size() > kMostSlicesDrawnSplit) {
    geometry_.seams.seamStart.clear();
    geometry_.seams.glowStart.clear();
    geometry_.seams.end.clear();
    return nullptr;
  }
  return &geometry_.seams;
}

const std::string& GeometryBuild::setupName() const {
  static const std::string none;
  return inputs_.setup ? inputs_.setup->name : none;
}

void GeometryBuild::listSlices(int layout, const Setup* setup) {
  geometry_.outlines = buildSliceOutlines(layout, setup, inputs_.width, inputs_.height, inputs_.columns, inputs_.rows,
                                          inputs_.gapPixels);
  geometry_.enabled = parseOnlySlices(inputs_.onlySlices, geometry_.outlines.size());
  geometry_.drawn.assign(geometry_.outlines.size(), 1);
}

bool GeometryBuild::startSlices(std::size_t vertexLimit) {
  if (vertexLimit != kNoLimit && listedPoints(inputs_) > vertexLimit / kVerticesPerOutlinePoint) return false;
  listSlices(inputs_.layout, inputs_.setup.get());
  beginBorderMesh(geometry_.outlines.size(), {geometry_.mesh, geometry_.pathLengths, geometry_.extents, seams()});
  geometry_.slicesListed = geometry_.outlines.size();
  slicesListed_ = true;
  return true;
}

// A setup whose every slice is beyond the vertex budget would leave the output without a border;
// the full frame stands in for it, as it does for a setup without a usable slice.
void GeometryBuild::drawFullFrameInstead() {
  listSlices(kLayoutFullFrame, nullptr);
  rebuildBorderMesh(geometry_.outlines, geometry_.band, geometry_.mesh, geometry_.pathLengths, geometry_.extents,
                    scratch_, kMeshVertexBudget, seams());
  geometry_.fullFrameInstead = true;
}

void GeometryBuild::addSlice(std::size_t slice) {
  if (!appendSliceBorder(geometry_.outlines[slice], slice, geometry_.band, kMeshVertexBudget,
                         {geometry_.mesh, geometry_.pathLengths, geometry_.extents, seams()}, scratch_)) {
    ++geometry_.slicesLeftOut;
    geometry_.drawn[slice] = 0;
  }
}

bool GeometryBuild::advance(std::size_t vertexLimit, const std::atomic<bool>* cancel, double workSecondsLimit) {
  if (complete_) return true;
  const bool timed = workSecondsLimit != kNoTimeLimit;
  const double startSeconds = timed ? workClockSeconds() : 0.0;
  if (!slicesListed_ && !startSlices(vertexLimit)) return false;
  const std::size_t startVertices = geometry_.vertexCount();
  while (nextSlice_ < geometry_.outlines.size()) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return false;
    const std::size_t added = geometry_.vertexCount() - startVertices;
    if (timed && added >= kUntimedVertices && workClockSeconds() - startSeconds >= workSecondsLimit) return false;
    if (vertexLimit != kNoLimit) {
      const std::size_t cost = pointCount(geometry_.outlines[nextSlice_].contours) * kVerticesPerOutlinePoint;
      if (added >= vertexLimit || cost > vertexLimit - added) return false;
    }
    addSlice(nextSlice_++);
  }
  if (!geometry_.outlines.empty() && geometry_.slicesLeftOut == geometry_.outlines.size()) drawFullFrameInstead();
  // The scratch buffers of a large build are not kept: the geometry is all that lives on.
  scratch_ = BorderMeshScratch();
  complete_ = true;
  return true;
}

}  // namespace fx
