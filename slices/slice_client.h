#pragma once

#include <cstdint>

#include "slices/setup.h"

namespace fx {

class SliceSource;

// A plugin instance's handle on the process-wide slice source. Creating one subscribes (the first
// ever starts the background worker and asks for a scan at once); destroying it unsubscribes.
// Create it when GL resources are created, destroy it when they are released.
class SliceClient {
 public:
  SliceClient();  // subscribes to SliceSource::instance()
  explicit SliceClient(SliceSource& source);
  ~SliceClient();
  SliceClient(const SliceClient&) = delete;
  SliceClient& operator=(const SliceClient&) = delete;

  // The setup that best fits an output of this size, or empty when there is none. Never blocks:
  // for the render thread, once per frame; costs an atomic read when nothing changed.
  SetupPtr current(int32_t width, int32_t height);

 private:
  SliceSource* source_;
  SetupPtr cached_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t generation_ = -1;
};

}  // namespace fx
