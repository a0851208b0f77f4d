#pragma once

namespace fx {

// CPU time the calling thread has used so far, in seconds. Work measured this way leaves out the
// time the system gave to other threads and processes meanwhile, so a bound on it holds the same
// on a busy machine. Resolution: about a microsecond on POSIX, the scheduler tick (about 16 ms) on
// Windows.
double threadCpuSeconds();

}  // namespace fx
