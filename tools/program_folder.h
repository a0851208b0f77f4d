#pragma once

#include <filesystem>
#include <string>

namespace fx::tools {

// The folder holding the running program (empty when the system cannot say).
std::filesystem::path programFolder();

// Where a copy of the program keeps the file `name` it needs (the plugin library, the label font):
// beside the program, else in the folder above it (the build folder, for a development build whose
// tools sit in build/tools). Empty when neither holds it. Nothing is looked for at a fixed path.
std::filesystem::path findProgramPart(const std::string& name);

// The folders findProgramPart looks in, for messages.
std::string programPartFolders();

}  // namespace fx::tools
