#pragma once

#include <cstdint>
#include <memory>

#include "render/frame_settings.h"
#include "render/geometry_build.h"
#include "render/geometry_build_runner.h"
#include "render/paged_mesh.h"

namespace fx {

// The life of one instance's border mesh: the geometry key, the build (in the frame within the
// in-frame bound, the rest on the shared build thread), the page upload, and the swap to the new
// mesh once it is wholly on the GPU. Until then the previous geometry stays drawn. The limits are
// those of render/mesh_limits.h. Everything here runs on the host thread; GL calls only with the
// context current.
class MeshLifecycle {
 public:
  // `logName` names the instance in the one line said when slices are left out.
  explicit MeshLifecycle(const char* logName);
  // Frees the containers; makes no GL call.
  ~MeshLifecycle();
  MeshLifecycle(const MeshLifecycle&) = delete;
  MeshLifecycle& operator=(const MeshLifecycle&) = delete;

  // The GL buffers are new and empty after GL initialise: the next update builds and uploads the
  // mesh again even when nothing the key covers has changed.
  void forgetUploadedMesh() {
    drawnKey_ = 0;
    refusedKey_ = 0;
  }
  // Ends any background build and frees the GL buffers (GL de-initialise).
  void release();

  // Brings the mesh towards `settings` and `setup`: starts a build when the key changed, polls the
  // background build, uploads a page, and swaps once the new mesh is whole and `maySwap` allows it
  // (until then a whole new mesh waits, uploaded). `wholeAtOnce` builds and uploads in this call
  // whatever the size (an offline render). Returns true when the drawn geometry changed in this
  // call.
  bool update(const GeometrySettings& settings, const SetupPtr& setup, bool wholeAtOnce, bool maySwap);
  // Whether the drawn geometry is the one the last update asked for.
  bool showsLatest() const { return drawnKey_ == latestKey_; }

  // The drawn geometry and its mesh.
  const SliceGeometry& geometry() const { return geometry_; }
  const PagedMesh& mesh() const { return meshes_[drawn_]; }
  bool hasBorders() const { return !geometry_.outlines.empty() && mesh().vertexCount() > 0; }

 private:
  PagedMesh& uploadMesh() { return meshes_[1 - drawn_]; }
  void startUpload(std::unique_ptr<GeometryBuild> build);
  void dropRefusedUpload();
  void adoptUploadedGeometry();
  void logSlicesLeftOut(const GeometryBuild& build);

  const char* logName_;
  // The drawn mesh and the one being uploaded; they swap once an upload is complete.
  PagedMesh meshes_[2];
  int drawn_ = 0;
  // The drawn geometry; its CPU mesh becomes the storage of the next build.
  SliceGeometry geometry_;
  std::uint64_t drawnKey_ = 0;
  std::uint64_t latestKey_ = 0;
  // The key of a mesh the GPU refused to store: not tried again until the key changes.
  std::uint64_t refusedKey_ = 0;
  GeometryBuildRunner buildRunner_;
  std::unique_ptr<GeometryBuild> uploading_;
  std::uint64_t loggedBudgetKey_ = 0;
};

}  // namespace fx
