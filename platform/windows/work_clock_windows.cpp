/*
 * Reads the steady clock; its epoch is arbitrary, so only differences count.
 */
#include <chrono>

#include "platform/work_clock.h"

namespace fx {

double workClockSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace fx
