#pragma once

#ifdef _WIN32

#include <string>

namespace fx::tools {

// One argument quoted for a CreateProcess command line, so that the child's C runtime splits it
// back into exactly the same text (backslashes before a quote doubled, quotes escaped).
std::wstring quoteWindowsArgument(const std::string& argument);

}  // namespace fx::tools

#endif  // _WIN32
