#include "render/mesh_lifecycle.h"

#include <utility>

#include "platform/digest.h"
#include "platform/logging.h"

namespace fx {
namespace {

GeometryRequest geometryRequest(const GeometrySettings& settings, const SetupPtr& setup, std::uint64_t key) {
  GeometryRequest request;
  request.key = key;
  request.layout = settings.layout.layout;
  request.setup = setup;
  request.width = settings.width;
  request.height = settings.height;
  request.columns = settings.layout.columns;
  request.rows = settings.layout.rows;
  request.gapPixels = static_cast<float>(settings.width) * settings.layout.gap;
  request.onlySlices = settings.layout.onlySlices;
  request.band = settings.band;
  return request;
}

}  // namespace

MeshLifecycle::MeshLifecycle(const char* logName) : logName_(logName) {}

MeshLifecycle::~MeshLifecycle() = default;

void MeshLifecycle::release() {
  // The background build ends before anything it could hand over goes.
  buildRunner_.stop();
  uploading_.reset();
  for (PagedMesh& mesh : meshes_) mesh.release();
}

bool MeshLifecycle::update(const GeometrySettings& settings, const SetupPtr& setup, bool wholeAtOnce,
                           bool maySwap) {
  const std::uint64_t key = geometryKey(settings, setup ? setup->hash : 0);
  latestKey_ = key;
  // A refused mesh is not tried again while it stays wanted; any other key forgets it.
  if (key != refusedKey_) refusedKey_ = 0;
  const bool settled = key == drawnKey_ || key == refusedKey_;
  if (settled && !uploading_ && !buildRunner_.pending()) return false;

  // Work for a key that is no longer wanted is dropped.
  if (uploading_ && uploading_->key() != key) uploading_.reset();
  if (buildRunner_.pending() && buildRunner_.pendingKey() != key) buildRunner_.cancel();

  if (!settled && !uploading_ && !buildRunner_.pending()) {
    // Built at once, so small enough to upload at once too: the frame shows what changed.
    startUpload(buildRunner_.start(geometryRequest(settings, setup, key), std::move(geometry_.mesh),
                               wholeAtOnce ? GeometryBuild::kNoLimit : kInFrameVertices,
                               wholeAtOnce ? GeometryBuild::kNoTimeLimit : kInFrameWorkSeconds));
    while (uploading_ && !uploadMesh().complete() && !uploadMesh().failed()) {
      uploadMesh().writeNextPage(uploading_->geometry().mesh.data());
    }
  }
  if (!uploading_) startUpload(buildRunner_.poll());
  if (!uploading_) return false;
  // A mesh built in the background goes up a page per frame.
  if (!uploadMesh().complete() && !uploadMesh().writeNextPage(uploading_->geometry().mesh.data())) {
    if (uploadMesh().failed()) dropRefusedUpload();
    return false;
  }
  if (!maySwap) return false;
  adoptUploadedGeometry();
  return true;
}

void MeshLifecycle::dropRefusedUpload() {
  // The GPU is out of memory: the old mesh goes on being drawn with everything it was drawn with,
  // and only the next change of the key tries again, not every frame.
  logMessage("KORVA %s: the GPU could not store a border mesh of %u vertices - the border drawn before stays "
             "until the geometry changes",
             logName_, static_cast<unsigned>(uploading_->geometry().vertexCount()));
  refusedKey_ = uploading_->key();
  uploading_.reset();
  // Whatever pages it did store are given back.
  uploadMesh().begin(0);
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
  const SliceGeometry& next = build.geometry();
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
