#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "render/geometry_build.h"
#include "render/mesh_limits.h"

namespace fx {

// Builds the geometries of one renderer. A geometry is built on the render thread for at most
// kInFrameVertices vertices and kInFrameWorkSeconds of its work clock (render/mesh_limits.h), so the
// frame that changed an ordinary geometry shows it; the rest of a larger one is built on the process's shared build
// thread (shared_build_thread.h) while the frames go on drawing the previous geometry. That thread
// only ever touches the build and this object, never GL and never the plugin instance; stop() (GL
// de-initialise) and the destructor cancel the build and wait until the thread has let go of it.
class GeometryBuilder {
 public:
  GeometryBuilder() = default;
  ~GeometryBuilder();
  GeometryBuilder(const GeometryBuilder&) = delete;
  GeometryBuilder& operator=(const GeometryBuilder&) = delete;

  // Starts a build, dropping any build under way. Returns it when it completed at once (within
  // inlineVertices and inlineWorkSeconds, or whole with GeometryBuild::kNoLimit and kNoTimeLimit);
  // otherwise it goes on in the background (pending()) and poll() hands it over once it is done. A
  // build that fails (an exception while building, such as std::bad_alloc) leaves nothing pending:
  // the caller asks again on a later frame.
  std::unique_ptr<GeometryBuild> start(GeometryInputs inputs, MeshFloats recycledMesh,
                                       std::size_t inlineVertices = kInFrameVertices,
                                       double inlineWorkSeconds = kInFrameWorkSeconds);

  // Whether a background build is under way or done and not yet handed over, and for which key.
  bool pending() const { return pending_; }
  std::uint64_t pendingKey() const { return pendingKey_; }

  // The finished background build, once; null while there is none. Never blocks.
  std::unique_ptr<GeometryBuild> poll();

  // Drops the pending build; the build thread gives up on it at the next slice.
  void cancel();

  // Cancels any build and waits until the build thread has let go of this builder. The builder can
  // start again afterwards.
  void stop();

 private:
  friend class SharedBuildThread;
  // On the build thread: builds the queued build, if any; true when another is queued by then.
  bool buildQueued() noexcept;
  void buildInBackground(std::unique_ptr<GeometryBuild>& build, std::unique_lock<std::mutex>& lock);

  // Render thread only.
  bool pending_ = false;
  std::uint64_t pendingKey_ = 0;

  // Shared with the background thread, under mutex_ (cancel_ is also read while building).
  std::mutex mutex_;
  std::unique_ptr<GeometryBuild> queued_;
  std::unique_ptr<GeometryBuild> finished_;
  bool failed_ = false;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
};

}  // namespace fx
