#pragma once

namespace fx {

// Seconds on a monotonic clock, counted from the first reading in the process. The frame clock
// reads time only through here, so that a test can put time under its own control.
double monotonicSeconds();

// Replaces the time source; null restores the steady clock. For tests: the source must never run
// backwards unless the test means it to.
using ClockSource = double (*)();
void setClockSource(ClockSource source);

}  // namespace fx
