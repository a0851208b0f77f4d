#include "platform/system_pages.h"
#include "platform/windows/windows_api.h"

namespace fx {

void* allocateSystemPages(std::size_t bytes) {
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freeSystemPages(void* pages, std::size_t /*bytes*/) {
  // MEM_RELEASE frees the whole reservation and requires the size 0.
  if (pages != nullptr) ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace fx
