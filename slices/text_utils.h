#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ascii.h"  // toLowerAscii

namespace fx {

// Start value of every digest in this program (FNV-1a 64 with its own seed).
inline constexpr uint64_t kHashSeed = 0x14650fb0739d0383ULL;

// FNV-1a over 64 bits from a caller-supplied start value; chain calls to digest several fields.
uint64_t hashBytes(const void* data, size_t count, uint64_t start);

// Copy without leading and trailing bytes of value 32 or less (bytes >= 128 are kept).
std::string trim(const std::string& text);

}  // namespace fx
