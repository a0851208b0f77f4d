#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool gCounting = false;
thread_local int gAllocations = 0;

void* allocate(std::size_t size) {
  if (gCounting) ++gAllocations;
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

}  // namespace fx::test
