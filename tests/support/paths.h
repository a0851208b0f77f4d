#pragma once

#include <string>

namespace fx::test {

// The built plugin library, as a host would load it.
inline std::string pluginPath() { return KORVA_PLUGIN_PATH; }

// The folder of real host-written Advanced Output files; may be absent (tests then skip).
inline std::string corpusDir() { return KORVA_CORPUS_DIR; }

inline std::string sourceDir() { return KORVA_SOURCE_DIR; }

}  // namespace fx::test
