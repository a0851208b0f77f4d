#pragma once

namespace fx {

// A clock in seconds for bounding a piece of work done on the calling thread. On POSIX it is the
// thread's own CPU time (about a microsecond fine), so a bound holds the same on a busy machine
// that gives the time to other threads and processes. Windows counts thread times only in
// scheduler ticks of about 16 ms, far too coarse for a bound of a few milliseconds, so there it is
// the monotonic wall clock.
double workClockSeconds();

}  // namespace fx
