#pragma once

#include <cstddef>
#include <new>

#include "platform/system_pages.h"

namespace fx {

// A standard allocator that takes blocks of kLargeBlockBytes and more from the system's pages
// (system_pages.h) and smaller ones from operator new. For the buffers that grow to many
// megabytes on a short-lived build and are freed soon after: their memory goes back to the system
// when they are freed, instead of staying in the C allocator's arena of the thread that built them.
// Under AddressSanitizer every block comes from operator new, so the sanitizer still guards them.
template <typename T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  static constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

  LargeBlockAllocator() noexcept = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (!fromPages(bytes)) return static_cast<T*>(::operator new(bytes));
    void* pages = allocateSystemPages(bytes);
    if (pages == nullptr) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }

  void deallocate(T* block, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (fromPages(bytes)) {
      freeSystemPages(block, bytes);
    } else {
      ::operator delete(block);
    }
  }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>& /*other*/) const noexcept {
    return true;
  }

 private:
  static constexpr bool fromPages(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return false;
#else
    return bytes >= kLargeBlockBytes;
#endif
  }
};

}  // namespace fx
