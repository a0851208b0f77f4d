// The built plugin on a context older than the OpenGL 4.1 it needs, as a host on an old driver
// gives it. Mesa offers such a context only when its version is capped for the whole process
// (MESA_GL_VERSION_OVERRIDE), so CTest runs this program once per flavour with the cap set and
// names the flavour to ask for in KORVA_TEST_CONTEXT: "3.3 core" or "2.1 compatibility".
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/log_capture.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "plugin/gl_requirements.h"
#include "tests/support/paths.h"

namespace {

using namespace fx::host;

bool parseFlavour(const char* text, ContextFlavour& flavour) {
  if (text == nullptr) return false;
  char profile[32] = {};
  if (std::sscanf(text, "%d.%d %31s", &flavour.major, &flavour.minor, profile) != 3) return false;
  flavour.core = std::string(profile) == "core";
  return flavour.core || std::string(profile) == "compatibility";
}

TEST(OldContext, GlInitialiseRefusesItWithOneLogLineAndLeavesNoGlError) {
  ContextFlavour flavour;
  const char* named = std::getenv("KORVA_TEST_CONTEXT");
  ASSERT_TRUE(parseFlavour(named, flavour))
      << "KORVA_TEST_CONTEXT must name the flavour (\"3.3 core\", \"2.1 compatibility\"), not \""
      << (named != nullptr ? named : "(unset)") << "\"";
  // Kept until the process ends, as the other suites keep theirs: ending the display unloads
  // Mesa's driver, and LeakSanitizer could then no longer tell the driver's own never-freed caches
  // (tests/lsan.supp) from the program's.
  static EglContext* const kept = new EglContext(flavour);
  EglContext& context = *kept;
  ASSERT_TRUE(context.valid()) << context.error();
  ASSERT_TRUE(context.makeCurrent());
  const auto* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(versionText, nullptr);
  const fx::GlVersion version = fx::parseGlVersion(versionText);
  // Without the cap Mesa gives 4.5 and this test would prove nothing.
  ASSERT_EQ(version.major * 10 + version.minor, flavour.major * 10 + flavour.minor)
      << versionText << ": is MESA_GL_VERSION_OVERRIDE set?";
  std::printf("context: OpenGL %s on %s\n", versionText, context.renderer().c_str());
  while (glGetError() != GL_NO_ERROR) {
  }

  std::string error;
  const std::unique_ptr<PluginLibrary> library = PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_NE(library, nullptr) << error;
  ASSERT_TRUE(library->initialise());
  LogCapture::clear();
  const std::unique_ptr<PluginInstance> instance = PluginInstance::create(*library, 64, 36, &error);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<std::string> lines = LogCapture::lines();
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
  EXPECT_NE(lines[0].find(std::string("\"") + versionText + "\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("OpenGL 4.1 or later is needed"), std::string::npos) << lines[0];
  EXPECT_TRUE(library->deinitialise());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
