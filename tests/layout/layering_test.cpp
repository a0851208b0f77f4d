// The product's folders import only the folders below them, so that each layer can be read, tested
// and replaced without the ones above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;

// Each folder with the folders it may include from (itself included).
const std::map<std::string, std::set<std::string>>& allowedImports() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"platform", {"platform"}},
      {"ffgl", {"ffgl", "platform"}},
      {"slices", {"slices", "platform"}},
      {"plugin", {"plugin", "ffgl", "platform"}},
      {"gl", {"gl", "plugin", "ffgl", "platform"}},
      {"geometry", {"geometry", "gl", "plugin", "ffgl", "slices", "platform"}},
      {"styles", {"styles", "gl", "plugin", "ffgl", "slices", "platform"}},
      {"render", {"render", "geometry", "styles", "gl", "plugin", "ffgl", "slices", "platform"}},
  };
  return allowed;
}

TEST(Layering, EveryFolderImportsOnlyTheFoldersBelowIt) {
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  int filesRead = 0;
  for (const auto& [folder, allowed] : allowedImports()) {
    const fs::path root = fs::path(fx::test::sourceDir()) / folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      ++filesRead;
      std::ifstream file(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(file, line)) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, include) && allowed.count(match[1].str()) == 0) {
          ADD_FAILURE() << entry.path().string() << ":" << number << " imports from " << match[1].str() << "/";
        }
      }
    }
  }
  EXPECT_GT(filesRead, 0);
}

}  // namespace
