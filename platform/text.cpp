/*
 * Moves two indexes inward past the trimmed bytes, then copies once; text of nothing else gives
 * "".
 */
#include "platform/text.h"

namespace fx {

std::string trim(const std::string& text) {
  // Without the cast, UTF-8 bytes would be negative where char is signed and be trimmed.
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace fx
