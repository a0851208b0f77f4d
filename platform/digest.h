#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fx {

// Start value of every digest in this program (FNV-1a 64 with its own seed).
inline constexpr uint64_t kHashSeed = 0x14650fb0739d0383ULL;

// FNV-1a over 64 bits from a caller-supplied start value; chain calls to digest several fields.
uint64_t hashBytes(const void* data, size_t count, uint64_t start);

// Numbers enter a digest as their little-endian bytes whatever the machine, so that a digest is the
// same everywhere; floats and doubles by their bit patterns.
inline uint64_t hashUInt32(uint32_t value, uint64_t hash) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return hashBytes(bytes, sizeof bytes, hash);
}
inline uint64_t hashInt32(int32_t value, uint64_t hash) { return hashUInt32(static_cast<uint32_t>(value), hash); }
inline uint64_t hashUInt64(uint64_t value, uint64_t hash) {
  return hashUInt32(static_cast<uint32_t>(value >> 32), hashUInt32(static_cast<uint32_t>(value), hash));
}
inline uint64_t hashFloat(float value, uint64_t hash) { return hashUInt32(std::bit_cast<uint32_t>(value), hash); }
inline uint64_t hashDouble(double value, uint64_t hash) { return hashUInt64(std::bit_cast<uint64_t>(value), hash); }
inline uint64_t hashText(std::string_view text, uint64_t hash) { return hashBytes(text.data(), text.size(), hash); }

}  // namespace fx
