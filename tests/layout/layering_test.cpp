// The product's folders import only the folders below them, so that each layer can be read, tested
// and replaced without the ones above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tests/support/product_folders.h"

namespace {

namespace fs = std::filesystem;

// Each folder with the folders it may include from (itself included).
const std::map<std::string, std::set<std::string>>& allowedImports() {
  // Each set is written out in full and nothing is inherited: a folder missing from a set is
  // forbidden even if one of the allowed folders may use it. For example, geometry and styles both
  // use gl but not each other.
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

// The folder of a line `#include "folder/file.h"`, or "" for any other line.
std::string includedFolder(const std::string& line) {
  // Blanks are accepted before the #, after it and before the quote, so an indented or spaced
  // include is recognised too.
  const size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line[hash] != '#') return "";
  const size_t word = line.find_first_not_of(" \t", hash + 1);
  if (word == std::string::npos || line.compare(word, 7, "include") != 0) return "";
  const size_t quote = line.find_first_not_of(" \t", word + 7);
  // Includes in angle brackets end here: system and library headers are outside the layering rule.
  if (quote == std::string::npos || line[quote] != '"') return "";
  const size_t slash = line.find('/', quote + 1);
  const size_t close = line.find('"', quote + 1);
  // The slash has to come before the closing quote. In `#include "paths.h" // a/b` the first slash
  // is in the comment, so the line names no folder.
  if (slash == std::string::npos || slash > close) return "";
  // For `#include "gl/state.h"` the quote is at 9 and the slash at 12, so two characters from 10
  // are taken: "gl".
  return line.substr(quote + 1, slash - quote - 1);
}

// The import check below walks only folders that have a rule. Comparing both sets makes a product
// folder without a rule fail here instead of going unchecked.
TEST(Layering, EveryProductFolderHasItsRule) {
  std::set<std::string> ruled;
  for (const auto& [folder, allowed] : allowedImports()) ruled.insert(folder);
  const std::vector<std::string>& folders = fx::test::productFolders();
  EXPECT_EQ(ruled, std::set<std::string>(folders.begin(), folders.end()));
}

TEST(Layering, EveryFolderImportsOnlyTheFoldersBelowIt) {
  int filesRead = 0;
  for (const auto& [folder, allowed] : allowedImports()) {
    const fs::path root = fs::path(fx::test::sourceDir()) / folder;
    // Checked first because the directory iterator throws on a missing folder.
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
        const std::string from = includedFolder(line);
        // An include without a folder passes. A folder that is not in the set is reported,
        // including one that has no rule of its own, such as tests.
        if (!from.empty() && allowed.count(from) == 0) {
          // A non-fatal failure, so one run lists every forbidden import with its file and line.
          ADD_FAILURE() << entry.path().string() << ":" << number << " imports from " << from << "/";
        }
      }
    }
  }
  // Guards against a pass that comes from having found no source files.
  EXPECT_GT(filesRead, 0);
}

}  // namespace
