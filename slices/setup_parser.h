#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "slices/setup.h"

namespace fx {

// How many tokens of a file are read at most: every token but a final End or Error counts, and
// once they are used up reading stops there without an error.
inline constexpr uint64_t kSetupTokenBudget = 50'000'000;

// Reads one Advanced Output file (its whole text) into a new Setup named name. Never fails:
// problems end up in Setup::error ("xml error", "not an Advanced Output file") and whatever was
// read before them is kept. path, isCurrent and modifiedTime are left for the caller. Only tests
// pass another token budget, to reach its end without a text of fifty million tokens.
std::shared_ptr<Setup> parseSetup(std::string_view text, const std::string& name,
                                  uint64_t tokenBudget = kSetupTokenBudget);

}  // namespace fx
