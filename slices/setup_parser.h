#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "slices/setup.h"

namespace fx {

// Reads one Advanced Output file (its whole text) into a new Setup named name. Never fails:
// problems end up in Setup::error ("xml error", "not an Advanced Output file") and whatever was
// read before them is kept. path, isCurrent and modifiedTime are left for the caller.
std::shared_ptr<Setup> parseSetup(std::string_view text, const std::string& name);

}  // namespace fx
