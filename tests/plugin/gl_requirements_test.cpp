// What GL initialise asks of a context before it calls anything beyond GL 1.1.
#include "plugin/gl_requirements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "tests/support/paths.h"

namespace {

TEST(GlRequirements, ReadsTheDesktopVersionAtTheStartOfGlVersion) {
  struct Case {
    const char* text;
    int major;
    int minor;
  };
  const Case cases[] = {{"4.5 (Core Profile) Mesa 22.3.6", 4, 5},
                        {"4.1 ATI-4.14.1", 4, 1},
                        {"3.3.0 NVIDIA 535.54.03", 3, 3},
                        {"2.1 Mesa 22.3.6", 2, 1},
                        {"10.12", 10, 12},
                        {"OpenGL ES 3.2 Mesa 22.3.6", 0, 0},  // another API
                        {"4.", 0, 0},
                        {"4", 0, 0},
                        {"", 0, 0},
                        {" 4.5", 0, 0},
                        {nullptr, 0, 0}};
  for (const Case& c : cases) {
    const fx::GlVersion version = fx::parseGlVersion(c.text);
    EXPECT_EQ(version.major, c.major) << (c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(version.minor, c.minor) << (c.text != nullptr ? c.text : "(null)");
  }
  EXPECT_TRUE((fx::GlVersion{4, 1}).atLeast(4, 1));
  EXPECT_TRUE((fx::GlVersion{5, 0}).atLeast(4, 1));
  EXPECT_FALSE((fx::GlVersion{4, 0}).atLeast(4, 1));
  EXPECT_FALSE((fx::GlVersion{3, 9}).atLeast(4, 1));
}

#ifndef _WIN32
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Every name "gl" + capital + word bytes that a "(" follows (spaces between allowed). Plain string
// scanning: std::regex trips GCC 12's uninitialised-value warning under the sanitizers.
std::vector<std::string> glCallsIn(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find("gl"); at != std::string::npos; at = text.find("gl", at + 1)) {
    if (at > 0 && isWordByte(text[at - 1])) continue;
    if (at + 2 >= text.size() || !std::isupper(static_cast<unsigned char>(text[at + 2]))) continue;
    size_t end = at + 2;
    while (end < text.size() && isWordByte(text[end])) ++end;
    size_t next = end;
    while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
    if (next < text.size() && text[next] == '(') names.push_back(text.substr(at, end - at));
  }
  return names;
}

// Every GL function beyond 1.1 that the plugin's sources call must be on the list that GL initialise
// checks, or a context without it passes the check and the call goes through null. GLEW has a
// pointer variable "__glewX" for exactly those functions; GL 1.0 and 1.1 functions and the plugin's
// own gl-prefixed names (glReady, glFailed) have none.
TEST(GlRequirements, ListEveryEntryPointThePluginSourcesCall) {
  const std::set<std::string> listed(fx::requiredGlEntryPointNames().begin(), fx::requiredGlEntryPointNames().end());
  std::set<std::string> called;
  for (const char* folder : {"platform", "ffgl", "slices", "plugin", "gl", "geometry", "styles", "render"}) {
    const std::filesystem::path root = std::filesystem::path(fx::test::sourceDir()) / folder;
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      for (const std::string& name : glCallsIn(text)) called.insert(name);
    }
  }
  int glewFunctions = 0;
  for (const std::string& name : called) {
    const std::string pointer = "__glew" + name.substr(2);
    if (dlsym(RTLD_DEFAULT, pointer.c_str()) == nullptr) continue;
    ++glewFunctions;
    EXPECT_TRUE(listed.count(name) == 1) << name << " is called but GL initialise does not check it";
  }
  // The scan found the calls at all (the plugin makes dozens beyond GL 1.1).
  EXPECT_GT(glewFunctions, 10);
  // And the list holds nothing that is not a GLEW entry point.
  for (const std::string& name : listed) {
    EXPECT_NE(dlsym(RTLD_DEFAULT, ("__glew" + name.substr(2)).c_str()), nullptr) << name;
  }
}
#endif

}  // namespace
