#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "slices/setup.h"
#include "slices/slice_client.h"
#include "slices/slice_scan.h"

namespace fx {

// The best setup of a published list for an output size: the first of exactly that size (sizes
// rounded half away from zero), else, for a height above 0, the first of the same aspect ratio
// within 0.01, else the first; empty when the list is.
SetupPtr chooseSetup(const std::vector<SetupPtr>& published, int32_t width, int32_t height);

// Keeps every plugin instance supplied with the host's Advanced Output setups without touching
// the disk on the render thread. A detached worker thread, started by the first subscription,
// scans the host's folders once a second while anyone subscribes and publishes the ordered list
// under a mutex that the render thread only ever try-locks. The worker never stops, so a source
// must never be destroyed once a client subscribed (the process-wide instance never is).
class SliceSource {
 public:
  struct Options {
    std::function<std::string()> documentsFolder;  // default: fx::documentsFolder
    std::chrono::milliseconds activePoll{1000};
    std::chrono::milliseconds idlePoll{3000};
  };

  static SliceSource& instance();

  SliceSource();
  explicit SliceSource(Options options);
  SliceSource(const SliceSource&) = delete;
  SliceSource& operator=(const SliceSource&) = delete;

  int64_t generation() const { return generation_.load(std::memory_order_acquire); }
  int32_t users() const { return users_.load(); }
  bool started();
  // Scans run so far, failed ones included (lets a caller wait for the worker to have looked).
  int64_t scanCount() const { return scans_.load(std::memory_order_acquire); }
  // Copy of the published list (takes the mutex; not for the render thread).
  std::vector<SetupPtr> published();

 private:
  friend class SliceClient;

  // Never throw: they run inside the host's GL initialise and release.
  void subscribe() noexcept;
  void unsubscribe() noexcept;
  // Chooses under a try-lock; false when the mutex was busy.
  bool tryChoose(int32_t width, int32_t height, SetupPtr& choice);
  // The worker thread's body. Nothing may leave it: an exception escaping a thread ends the process,
  // and the process is the host's.
  void run() noexcept;
  void waitForWork() noexcept;
  void scanIfSubscribed() noexcept;
  void scan();
  void startWorker() noexcept;

  Options options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<SetupPtr> published_;  // guarded by mutex_
  bool started_ = false;             // guarded by mutex_
  bool scanRequested_ = false;       // guarded by mutex_
  std::atomic<int64_t> generation_{0};
  std::atomic<int32_t> users_{0};
  std::atomic<int64_t> scans_{0};
  SliceCache cache_;          // worker thread only
  bool scanFailing_ = false;  // worker thread only
};

}  // namespace fx
