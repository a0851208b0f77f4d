/*
 * Folds bytes in order into a running value, wrapping at 64 bits; a count of 0 returns `start`.
 */
#include "platform/digest.h"

namespace fx {

uint64_t hashBytes(const void* data, size_t count, uint64_t start) {
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint64_t value = start;
  for (size_t i = 0; i < count; ++i) {
    value ^= bytes[i];
    value *= kPrime;
  }
  return value;
}

}  // namespace fx
