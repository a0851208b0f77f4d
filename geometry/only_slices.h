#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// The enable mask for `count` slices from the "Only Slices" text: 1 = enabled. Slice numbers count
// from 1. Accepted: numbers ("3"), ranges ("2-4", "4-2", "3-" = 3 to the last), the keywords
// "odd"/"le" and "even"/"chan", separated by spaces, "+", "," or ";". Unknown characters are
// skipped. A text without any recognised token (also an empty one) enables every slice.
// Runs in time linear in text length plus count, whatever the text holds.
std::vector<uint8_t> parseOnlySlices(const std::string& text, size_t count);

}  // namespace fx
