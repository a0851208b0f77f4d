#include "slices/slice_source.h"

#include <cmath>
#include <exception>
#include <thread>

#include "platform/folders.h"
#include "platform/module_pin.h"
#include "platform/logging.h"

namespace fx {

SetupPtr chooseSetup(const std::vector<SetupPtr>& published, int32_t width, int32_t height) {
  for (const SetupPtr& setup : published) {
    if (std::round(setup->compWidth) == width && std::round(setup->compHeight) == height) return setup;
  }
  if (height > 0) {
    const double aspect = static_cast<double>(width) / height;
    for (const SetupPtr& setup : published) {
      if (setup->compHeight > 0.0 && std::fabs(setup->compWidth / setup->compHeight - aspect) < 0.01) {
        return setup;
      }
    }
  }
  return published.empty() ? nullptr : published.front();
}

SliceSource& SliceSource::instance() {
  // Never destroyed: the detached worker uses it until the process ends.
  static SliceSource* source = new SliceSource();
  return *source;
}

SliceSource::SliceSource() : SliceSource(Options{}) {}

SliceSource::SliceSource(Options options) : options_(std::move(options)) {
  if (!options_.documentsFolder) options_.documentsFolder = [] { return documentsFolder(); };
}

bool SliceSource::started() {
  std::lock_guard lock(mutex_);
  return started_;
}

std::vector<SetupPtr> SliceSource::published() {
  std::lock_guard lock(mutex_);
  return published_;
}

void SliceSource::subscribe() noexcept {
  users_.fetch_add(1);
  try {
    std::lock_guard lock(mutex_);
    if (!started_) {
      started_ = true;
      pinModule();
      startWorker();
    }
    scanRequested_ = true;
    wake_.notify_all();
  } catch (...) {
    // Only a failing mutex could get here; the client then simply has no setups.
  }
}

void SliceSource::startWorker() noexcept {
  try {
    std::thread([this] { run(); }).detach();
  } catch (...) {
    // The system refused a thread. This runs inside the host's GL initialise, where nothing may
    // throw: the client simply has no setups, and the next subscription tries again.
    started_ = false;
  }
}

void SliceSource::unsubscribe() noexcept { users_.fetch_sub(1); }

bool SliceSource::tryChoose(int32_t width, int32_t height, SetupPtr& choice) {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  choice = chooseSetup(published_, width, height);
  return true;
}

void SliceSource::run() noexcept {
  scanIfSubscribed();
  for (;;) {
    waitForWork();
    scanIfSubscribed();
  }
}

void SliceSource::waitForWork() noexcept {
  try {
    std::unique_lock lock(mutex_);
    // A subscription that arrived while the last scan ran is served without waiting.
    if (!scanRequested_) {
      wake_.wait_for(lock, users_.load() > 0 ? options_.activePoll : options_.idlePoll);
    }
    scanRequested_ = false;
  } catch (...) {
    // A mutex or clock the system refuses: wait without them rather than spin.
    std::this_thread::sleep_for(options_.activePoll);
  }
}

void SliceSource::scanIfSubscribed() noexcept {
  if (users_.load() <= 0) return;
  // Faults inside one file are absorbed by the scan itself; what remains (the listing or the
  // ordering failing, typically for memory) abandons this scan: the cache and the published list
  // stay as they were and the next poll tries again. Logged once per run of failures.
  try {
    scan();
    scanFailing_ = false;
  } catch (const std::exception& error) {
    if (!scanFailing_) logMessage("KORVA slice scan failed: %s", error.what());
    scanFailing_ = true;
  } catch (...) {
    if (!scanFailing_) logMessage("KORVA slice scan failed: unknown error");
    scanFailing_ = true;
  }
  scans_.fetch_add(1, std::memory_order_acq_rel);
}

void SliceSource::scan() {
  ScanResult result = scanSetups(options_.documentsFolder(), cache_);
  cache_ = std::move(result.cache);
  if (result.changed) {
    {
      std::lock_guard lock(mutex_);
      published_.swap(result.setups);
    }
    generation_.fetch_add(1, std::memory_order_acq_rel);
    // The previous list is released here, after the unlock.
  }
}

SliceClient::SliceClient() : SliceClient(SliceSource::instance()) {}

SliceClient::SliceClient(SliceSource& source) : source_(&source) { source_->subscribe(); }

SliceClient::~SliceClient() { source_->unsubscribe(); }

SetupPtr SliceClient::current(int32_t width, int32_t height) {
  const int64_t generation = source_->generation();
  if (generation == generation_ && width == width_ && height == height_) return cached_;
  SetupPtr choice;
  if (!source_->tryChoose(width, height, choice)) return cached_;
  cached_ = std::move(choice);
  width_ = width;
  height_ = height;
  generation_ = generation;
  return cached_;
}

}  // namespace fx
