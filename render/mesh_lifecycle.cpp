#include "render/mesh_lifecycle.h"

#include <utility>

#include "platform/digest.h"
#include "platform/logging.h"

namespace fx {
namespace {

GeometryInputs geometryInputs(const GeometrySettings& settings, const SetupPtr& setup, std::uint64_t key) {
  GeometryInputs inputs;
  inputs.key = key;
  inputs.layout = settings.layout.layout;
  inputs.setup = setup;
  inputs.width = settings.width;
  inputs.height = settings.height;
  inputs.columns = settings.layout.columns;
  inputs.rows = settings.layout.rows;
  inputs.gapPixels = static_cast<float>(settings.width) * settings.layout.gap;
  inputs.onlySlices = settings.layout.onlySlices;
  inputs.band = settings.band;
  return inputs;
}

}  // namespace

MeshLifecycle::MeshLifecycle(const char* logName) : logName_(logName) {}

MeshLifecycle::~MeshLifecycle() = default;

void MeshLifecycle::release() {
  // The background build ends before anything it could hand over goes.
  builder_.stop();
  uploading_.reset();
  for (PagedMesh& mesh : meshes_) mesh.release();
}

bool MeshLifecycle::update(const GeometrySettings& settings, const SetupPtr& setup, bool wholeAtOnce,
                           bool maySwap) {
  const std::uint64_t key = geometryKey(settings, setup ? setup->hash : 0);
  latestKey_ = key;
  if (key == drawnKey_ && !uploading_ && !builder_.pending()) return false;

  // Work for a key that is no longer wanted is dropped.
  if (uploading_ && uploading_->key() != key) uploading_.reset();
  if (builder_.pending() && builder_.pendingKey() != key) builder_.cancel();

  if (key != drawnKey_ && !uploading_ && !builder_.pending()) {
    // Built at once, so small enough to upload at once too: the frame shows what changed.
    startUpload(builder_.start(geometryInputs(settings, setup, key), std::move(geometry_.mesh),
                               wholeAtOnce ? GeometryBuild::kNoLimit : kInFrameVertices,
                               wholeAtOnce ? GeometryBuild::kNoTimeLimit : kInFrameWorkSeconds));
    while (uploading_ && !uploadMesh().complete()) uploadMesh().writeNextPage(uploading_->geometry().mesh.data());
  }
  if (!uploading_) startUpload(builder_.poll());
  if (!uploading_) return false;
  // A mesh built in the background goes up a page per frame.
  if (!uploadMesh().complete() && !uploadMesh().writeNextPage(uploading_->geometry().mesh.data())) return false;
  if (!maySwap) return false;
  adoptUploadedGeometry();
  return true;
}

void MeshLifecycle::startUpload(std::unique_ptr<GeometryBuild> build) {
  if (!build) return;
  uploadMesh().begin(build->geometry().mesh.size());
  uploading_ = std::move(build);
}

void MeshLifecycle::adoptUploadedGeometry() {
  const std::unique_ptr<GeometryBuild> build = std::move(uploading_);
  logSlicesLeftOut(*build);
  geometry_ = std::move(build->geometry());
  drawn_ = 1 - drawn_;
  drawnKey_ = geometry_.key;
}

// Said once per setup and number of slices left out, not on every rebuild that a moved slider
// causes.
void MeshLifecycle::logSlicesLeftOut(const GeometryBuild& build) {
  const Geometry& next = build.geometry();
  if (next.slicesLeftOut == 0) return;
  const std::uint64_t budgetKey =
      hashUInt64(next.slicesLeftOut, hashUInt64(next.slicesListed, hashText(build.setupName(), kHashSeed)));
  if (budgetKey == loggedBudgetKey_) return;
  loggedBudgetKey_ = budgetKey;
  logMessage("KORVA %s: setup '%s' needs more than %u border vertices - %u of %u slices left out%s", logName_,
             build.setupName().c_str(), static_cast<unsigned>(kMeshVertexBudget),
             static_cast<unsigned>(next.slicesLeftOut), static_cast<unsigned>(next.slicesListed),
             next.fullFrameInstead ? ", the full frame drawn instead" : "");
}

}  // namespace fx
