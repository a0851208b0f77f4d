#include "render/geometry_build_runner.h"

#include <exception>
#include <utility>

#include "render/shared_build_thread.h"

namespace fx {

GeometryBuildRunner::~GeometryBuildRunner() {
  try {
    stop();
  } catch (...) {
    // Only locking can throw here, and nothing is left to do about it.
  }
}

std::unique_ptr<GeometryBuild> GeometryBuildRunner::start(GeometryRequest inputs, MeshFloats recycledMesh,
                                                      std::size_t inlineVertices, double inlineWorkSeconds) {
  cancel();
  try {
    auto build = std::make_unique<GeometryBuild>(std::move(inputs), std::move(recycledMesh));
    if (build->advance(inlineVertices, nullptr, inlineWorkSeconds)) return build;
    const std::uint64_t key = build->key();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_ = std::move(build);
    }
    SharedBuildThread::get().request(this);
    pending_ = true;
    pendingKey_ = key;
  } catch (const std::exception&) {
    // Out of memory or threads: nothing is pending, so a later frame tries again, and the frames
    // meanwhile draw the geometry they have.
  }
  return nullptr;
}

std::unique_ptr<GeometryBuild> GeometryBuildRunner::poll() {
  if (!pending_) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return nullptr;
  if (finished_) {
    pending_ = false;
    return std::move(finished_);
  }
  if (failed_) {
    failed_ = false;
    pending_ = false;
  }
  return nullptr;
}

void GeometryBuildRunner::cancel() {
  if (!pending_) return;
  std::unique_ptr<GeometryBuild> queued;
  std::unique_ptr<GeometryBuild> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancel_.store(true, std::memory_order_relaxed);
    queued = std::move(queued_);
    finished = std::move(finished_);
    failed_ = false;
  }
  pending_ = false;
}

void GeometryBuildRunner::stop() {
  std::unique_ptr<GeometryBuild> queued;
  std::unique_ptr<GeometryBuild> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    cancel_.store(true, std::memory_order_relaxed);
    queued = std::move(queued_);
    finished = std::move(finished_);
    failed_ = false;
  }
  SharedBuildThread::get().withdraw(this);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  pending_ = false;
}

void GeometryBuildRunner::buildInBackground(std::unique_ptr<GeometryBuild>& build, std::unique_lock<std::mutex>& lock) {
  cancel_.store(false, std::memory_order_relaxed);
  lock.unlock();
  bool complete = false;
  bool failed = false;
  try {
    complete = build->advance(GeometryBuild::kNoLimit, &cancel_);
  } catch (...) {
    // Whatever went wrong stays on this thread: an exception escaping it would end the host.
    failed = true;
  }
  lock.lock();
  if (cancel_.load(std::memory_order_relaxed) || stopping_) return;
  if (complete) {
    finished_ = std::move(build);
  } else if (failed) {
    failed_ = true;
  }
}

bool GeometryBuildRunner::buildQueued() noexcept {
  try {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_ || queued_ == nullptr) return false;
    std::unique_ptr<GeometryBuild> build = std::move(queued_);
    buildInBackground(build, lock);
    if (build) {
      // A cancelled or failed build is freed outside the lock: a large one takes a while.
      lock.unlock();
      build.reset();
      lock.lock();
    }
    return !stopping_ && queued_ != nullptr;
  } catch (...) {
    // Only locking can throw here; nothing leaves the build thread.
    return false;
  }
}

}  // namespace fx
