#include "host/egl_context.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(EglContext, GivesAnOpenGl41CoreContextWithTheEntryPointsLoaded) {
  fx::host::EglContext& context = fx::host::sharedContext();
  ASSERT_TRUE(context.valid()) << context.error();
  GLint major = 0;
  GLint minor = 0;
  GLint profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_GE(major * 10 + minor, 41);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_NE(glCreateShader, nullptr);
  EXPECT_NE(glBlendFuncSeparate, nullptr);
}

// The test command runs the suites on more than one Mesa driver, chosen by environment variables
// (GALLIUM_DRIVER and others) that a typo or a missing package turns silently into llvmpipe. It
// names the driver it means in KORVA_EXPECT_RENDERER, and this checks GL_RENDERER against it.
TEST(EglContext, RunsOnTheDriverTheTestCommandAsksFor) {
  fx::host::EglContext& context = fx::host::sharedContext();
  ASSERT_TRUE(context.valid()) << context.error();
  ASSERT_TRUE(context.makeCurrent());
  const std::string renderer = context.renderer();
  std::printf("GL_RENDERER: %s\nGL_VERSION: %s\n", renderer.c_str(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  const char* expected = std::getenv("KORVA_EXPECT_RENDERER");
  if (expected == nullptr || *expected == '\0') GTEST_SKIP() << "KORVA_EXPECT_RENDERER is not set";
  EXPECT_NE(renderer.find(expected), std::string::npos) << renderer << " is not " << expected;
}

}  // namespace
