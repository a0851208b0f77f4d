#include "host/egl_context.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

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

}  // namespace
