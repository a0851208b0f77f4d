/*
 * A chainable byte digest and a blank trimmer, both pure functions without shared state.
 */
#include "slices/text_utils.h"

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

std::string trim(const std::string& text) {
  // The cast matters where char is signed: byte 200 would otherwise be -56 and count as blank.
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace fx
