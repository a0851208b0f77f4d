/*
 * Replaces the global operator new and delete of the program it is linked into: the forms defined
 * here take their memory from malloc through allocate(), which first counts the call and may throw
 * on purpose. The count and the n-th-call fault are thread-local, so a test must arm and read them
 * on the allocating thread. The large-allocation fault is atomic and shared between threads.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool gCounting = false;
thread_local int gAllocations = 0;
thread_local int gFailCountdown = 0;
thread_local std::size_t gFailMinBytes = 0;
thread_local bool gFailed = false;
std::atomic<std::size_t> gFailAtLeast{0};
std::atomic<bool> gFailedLarge{false};

bool largeAllocationFails(std::size_t size) {
  std::size_t armed = gFailAtLeast.load();
  if (armed == 0 || size < armed) return false;
  // Exactly one allocation fails, even when several threads reach here at once.
  if (!gFailAtLeast.compare_exchange_strong(armed, 0)) return false;
  gFailedLarge = true;
  return true;
}

void* allocate(std::size_t size) {
  if (gCounting) ++gAllocations;
  // The size test comes before the decrement, so smaller requests do not use up the countdown:
  // with n 2 and minBytes 100, requests of 200, 50 and 100 bytes fail at the third.
  if (gFailCountdown > 0 && size >= gFailMinBytes && --gFailCountdown == 0) {
    gFailed = true;
    throw std::bad_alloc();
  }
  if (largeAllocationFails(size)) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for exhausted memory here.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace fx::test {

void startCountingAllocations() {
  gAllocations = 0;
  gCounting = true;
}

int stopCountingAllocations() {
  gCounting = false;
  return gAllocations;
}

void failAllocation(int n, std::size_t minBytes) {
  gFailCountdown = n > 0 ? n : 0;
  gFailMinBytes = minBytes;
  gFailed = false;
}

bool allocationFailurePending() { return gFailCountdown > 0; }

bool failedAllocation() {
  gFailCountdown = 0;
  return gFailed;
}

void failLargeAllocation(std::size_t bytes) {
  // Cleared before arming, or a failure on another thread in between would be erased.
  gFailedLarge = false;
  gFailAtLeast = bytes;
}

bool failedLargeAllocation() {
  gFailAtLeast = 0;
  return gFailedLarge;
}

}  // namespace fx::test
