#pragma once

#include <cstddef>

namespace fx::test {

// Counts the operator new calls made on the calling thread between start and stop. Linking a test
// that uses it replaces the global operator new of that test program. GL drivers allocate with
// malloc, which this does not see: it measures our own code only.
void startCountingAllocations();
int stopCountingAllocations();

// Makes the n-th operator new call on the calling thread from now on (1: the next one) throw
// std::bad_alloc, once. failedAllocation() disarms it and tells whether it fired.
void failAllocation(int n);
bool failedAllocation();

// Makes the first operator new call of at least `bytes` on any thread throw std::bad_alloc, once:
// a large allocation fails wherever it happens, for example on a worker thread. failedLarge-
// Allocation() disarms it and tells whether it fired.
void failLargeAllocation(std::size_t bytes);
bool failedLargeAllocation();

}  // namespace fx::test
