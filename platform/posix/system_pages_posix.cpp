/*
 * Maps private, zero-filled pages directly from the kernel and unmaps them by address and size.
 */
#include <sys/mman.h>

#include "platform/system_pages.h"

namespace fx {

void* allocateSystemPages(std::size_t bytes) {
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // MAP_FAILED is not a null pointer.
  return pages == MAP_FAILED ? nullptr : pages;
}

void freeSystemPages(void* pages, std::size_t bytes) {
  if (pages != nullptr) ::munmap(pages, bytes);
}

}  // namespace fx
