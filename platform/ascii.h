#pragma once

#include <string>

namespace fx {

// Lowers only the ASCII capitals A..Z: bytes of UTF-8 sequences and every other byte stay as they
// are, whatever the process locale.
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toLowerAscii(std::string text) {
  for (char& c : text) c = lowerAscii(c);
  return text;
}

}  // namespace fx
