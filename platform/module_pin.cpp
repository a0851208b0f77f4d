#include "platform/module_pin.h"

#include <atomic>

#include "platform/os.h"

namespace fx {

void pinModule() {
  static std::atomic<bool> pinned{false};
  if (pinned.exchange(true)) return;
  // Any address inside this module identifies it.
  static const char marker = 0;
  os::pinModuleContaining(&marker);
}

}  // namespace fx
