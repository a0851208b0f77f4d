/*
 * Gives seconds since the first steady-clock reading, unless a replacement source is set in the
 * shared atomic pointer.
 */
#include "plugin/monotonic_clock.h"

#include <atomic>
#include <chrono>

namespace fx {
namespace {

double steadySeconds() {
  using Clock = std::chrono::steady_clock;
  // Function-local static: initialised once, thread-safely, at the first reading.
  static const Clock::time_point base = Clock::now();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - base).count();
  return static_cast<double>(nanoseconds) / 1e9;
}

std::atomic<ClockSource> gSource{nullptr};

}  // namespace

double monotonicSeconds() {
  // Loaded once, so the null test and the call use the same pointer even if setClockSource runs in
  // between.
  const ClockSource source = gSource.load(std::memory_order_relaxed);
  return source != nullptr ? source() : steadySeconds();
}

void setClockSource(ClockSource source) { gSource.store(source, std::memory_order_relaxed); }

}  // namespace fx
