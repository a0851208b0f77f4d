#pragma once

#include <cstddef>

namespace fx::test {

// Counts the operator new calls made on the calling thread between start and stop. Linking a test
// that uses it replaces the global operator new of that test program. GL drivers allocate with
// malloc, which this does not see: it measures our own code only.
void startCountingAllocations();
int stopCountingAllocations();

// Makes the n-th operator new call on the calling thread from now on (1: the next one) among those
// asking for at least minBytes throw std::bad_alloc, once, as a system out of memory does. A new
// call replaces a fault that has not fired yet; n 0 disarms. failedAllocation() disarms it and
// tells whether it fired; allocationFailurePending() is true while it has not fired yet.
void failAllocation(int n, std::size_t minBytes = 0);
bool failedAllocation();
bool allocationFailurePending();

// Makes the first operator new call of at least `bytes` on any thread throw std::bad_alloc, once:
// a large allocation fails wherever it happens, for example on a worker thread. failedLarge-
// Allocation() disarms it and tells whether it fired.
void failLargeAllocation(std::size_t bytes);
bool failedLargeAllocation();

}  // namespace fx::test
