#pragma once

#include <filesystem>

namespace fx::tools {

// The folder holding the running program (empty when the system cannot say). On Windows the build
// places the plugin DLL and the label font there, as a user's copy of the tool would have them.
std::filesystem::path programFolder();

}  // namespace fx::tools
