#pragma once

#include <cstddef>
#include <string>

namespace fx::test {

// The built plugin library, as a host would load it.
inline std::string pluginPath() { return KORVA_PLUGIN_PATH; }

// The folder of real host-written Advanced Output files; may be absent (tests then skip).
inline std::string corpusDir() { return KORVA_CORPUS_DIR; }

inline std::string sourceDir() { return KORVA_SOURCE_DIR; }

// More than any file of the source tree that a test reads whole (a source file, the guide).
inline constexpr std::size_t kMostSourceBytes = std::size_t{16} << 20;

}  // namespace fx::test
