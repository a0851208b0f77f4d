#pragma once

#include <string>
#include <vector>

namespace fx::test {

// The folders of the plugin's own code, lowest layer first; host/, tools/, tests/, bench/, fuzz/
// and scripts/ stand beside it.
inline const std::vector<std::string>& productFolders() {
  static const std::vector<std::string> folders = {"platform", "ffgl",     "slices", "plugin",
                                                   "gl",       "geometry", "styles", "render"};
  return folders;
}

}  // namespace fx::test
