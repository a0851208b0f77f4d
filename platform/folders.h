#pragma once

#include <string>

namespace fx {

// The separator this program inserts between a folder and a name; both '/' and '\' are accepted
// where a separator is recognised.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// folder + separator + name; an empty folder gives the name unchanged, and no separator is added
// when the folder already ends in '/' or '\'. Nothing else is normalised.
std::string joinPath(const std::string& folder, const std::string& name);

// The user's profile (home) folder as UTF-8, or "" when the system does not know it.
std::string profileFolder();

// The user's Documents folder as UTF-8; never empty (falls back to the profile folder joined with
// "Documents", or "Documents" alone).
std::string documentsFolder();

}  // namespace fx
