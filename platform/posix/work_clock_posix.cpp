/*
 * Measures the calling thread's CPU time, so waiting does not count; failure gives 0.
 */
#include <time.h>

#include "platform/work_clock.h"

namespace fx {

double workClockSeconds() {
  timespec now{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace fx
