#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace fx {

class GeometryBuildRunner;

// The one background thread that builds the large geometries of every instance in the process,
// one build at a time in the order they were asked for. One thread rather than one per instance:
// the C allocator keeps the memory a thread freed in that thread's arena, so sixteen instances
// rebuilding at once for a new setup left sixteen arenas of freed mesh memory resident, and two
// cores gain nothing from more build threads anyway. The thread ends when nothing is queued and
// starts again on the next request.
class SharedBuildThread {
 public:
  static SharedBuildThread& get();

  // Asks for builder->buildQueued() to run on the thread (once, however often asked before it runs;
  // again after it when the builder has another build queued by then).
  void request(GeometryBuildRunner* builder);

  // Drops the builder's requests and waits until the thread is no longer building for it. The
  // builder must have stopped queueing builds first.
  void withdraw(GeometryBuildRunner* builder);

 private:
  SharedBuildThread() = default;
  void run() noexcept;

  std::mutex mutex_;
  std::condition_variable idle_;  // a build ended: withdraw() looks again
  std::deque<GeometryBuildRunner*> queue_;
  GeometryBuildRunner* current_ = nullptr;
  bool running_ = false;  // the thread is in run() and takes every request before it ends
  std::thread thread_;
};

}  // namespace fx
