#include "render/shared_build_thread.h"

#include <algorithm>

#include "platform/module_pin.h"
#include "render/geometry_build_runner.h"

namespace fx {

SharedBuildThread& SharedBuildThread::get() {
  // Never destroyed: a thread object must not be destroyed while joinable, and the process may end
  // with a build under way. The module stays loaded as long as the thread may run its code.
  static SharedBuildThread* const instance = new SharedBuildThread();
  return *instance;
}

void SharedBuildThread::request(GeometryBuildRunner* builder) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(queue_.begin(), queue_.end(), builder) == queue_.end()) queue_.push_back(builder);
  if (running_) return;
  // The thread has left its loop and only returns (it takes no lock to do so): joining it takes no
  // time, and under the lock no other caller joins it too.
  if (thread_.joinable()) thread_.join();
  pinModule();
  thread_ = std::thread([this] { run(); });
  running_ = true;
}

void SharedBuildThread::withdraw(GeometryBuildRunner* builder) {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [&] { return current_ != builder; });
  // After the wait: a build that ended meanwhile may have asked for the builder's next one.
  queue_.erase(std::remove(queue_.begin(), queue_.end(), builder), queue_.end());
}

void SharedBuildThread::run() noexcept {
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  try {
    lock.lock();
    while (!queue_.empty()) {
      current_ = queue_.front();
      queue_.pop_front();
      lock.unlock();
      // One build per turn, so that an instance whose parameters keep changing cannot hold the
      // thread from the others.
      const bool more = current_->buildQueued();
      lock.lock();
      if (more && std::find(queue_.begin(), queue_.end(), current_) == queue_.end()) queue_.push_back(current_);
      current_ = nullptr;
      idle_.notify_all();
    }
  } catch (...) {
    // Only locking can throw here. Whatever happens, no exception leaves the thread.
  }
  if (!lock.owns_lock()) {
    try {
      lock.lock();
    } catch (...) {
      return;
    }
  }
  running_ = false;
}

}  // namespace fx
