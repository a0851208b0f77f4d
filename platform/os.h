#pragma once

// What each operating system form (platform/posix/, platform/windows/) provides. Everything in
// platform/*.cpp is shared and builds on these; nothing outside platform/ calls the system.
//
// Each OS form defines:
//   fx::openFile, fx::fileStat            (platform/files.h)
//   fx::profileFolder                     (platform/folders.h)
//   fx::strtodC                           (platform/number_parsing.h)
//   fx::workClockSeconds                  (platform/work_clock.h)
//   fx::toWide, fx::toUtf8                (platform/unicode.h, Windows only)
//   and the fx::os functions below.

#include <string>
#include <vector>

namespace fx::os {

// The Documents folder as the system names it, or "" when it does not (the caller falls back).
std::string systemDocumentsFolder();

// Names of the entries of a folder that are not directories (also when the entry itself does not
// say its type), unfiltered and unsorted. Empty when the folder cannot be listed.
std::vector<std::string> folderFileNames(const std::string& folder);

// Pins the module that holds the given address in memory until the process ends. True when the
// system confirmed it.
bool pinModuleContaining(const void* address);

}  // namespace fx::os
