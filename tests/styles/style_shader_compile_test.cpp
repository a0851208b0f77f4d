// The style program is built on a strict GLSL 4.10 core compiler (Mesa) on the shared EGL context:
// both stages must compile and link without a single line in their info logs.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "host/egl_context.h"
#include "styles/style_shader_sources.h"

namespace {

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.c_str();
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  return log.c_str();
}

bool onlyBlanks(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Compiles one stage; the status and the whole info log are reported to the caller.
GLuint compile(GLenum type, const std::string& source, bool* ok, std::string* log) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  *ok = status == GL_TRUE;
  *log = shaderLog(shader);
  return shader;
}

class StyleShaderCompile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fx::host::EglContext& context = fx::host::sharedContext();
    ASSERT_TRUE(context.valid()) << context.error();
    bool vsOk = false;
    bool fsOk = false;
    vertex_ = compile(GL_VERTEX_SHADER, fx::kBorderVertexGlsl, &vsOk, &vertexLog_);
    fragment_ = compile(GL_FRAGMENT_SHADER, fx::styleFragmentSource(), &fsOk, &fragmentLog_);
    vertexOk_ = vsOk;
    fragmentOk_ = fsOk;
    if (vsOk && fsOk) {
      program_ = glCreateProgram();
      glAttachShader(program_, vertex_);
      glAttachShader(program_, fragment_);
      glLinkProgram(program_);
      GLint status = GL_FALSE;
      glGetProgramiv(program_, GL_LINK_STATUS, &status);
      linked_ = status == GL_TRUE;
      linkLog_ = programLog(program_);
    }
  }

  static void TearDownTestSuite() {
    if (program_ != 0) glDeleteProgram(program_);
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
  }

  static inline GLuint vertex_ = 0;
  static inline GLuint fragment_ = 0;
  static inline GLuint program_ = 0;
  static inline bool vertexOk_ = false;
  static inline bool fragmentOk_ = false;
  static inline bool linked_ = false;
  static inline std::string vertexLog_;
  static inline std::string fragmentLog_;
  static inline std::string linkLog_;
};

TEST_F(StyleShaderCompile, BothStagesCompileWithoutAnyInfoLogLine) {
  EXPECT_TRUE(vertexOk_) << vertexLog_;
  EXPECT_TRUE(onlyBlanks(vertexLog_)) << vertexLog_;
  EXPECT_TRUE(fragmentOk_) << fragmentLog_;
  EXPECT_TRUE(onlyBlanks(fragmentLog_)) << fragmentLog_;
}

TEST_F(StyleShaderCompile, LinksWithoutAnyInfoLogLine) {
  ASSERT_TRUE(vertexOk_ && fragmentOk_);
  EXPECT_TRUE(linked_) << linkLog_;
  EXPECT_TRUE(onlyBlanks(linkLog_)) << linkLog_;
}

TEST_F(StyleShaderCompile, FragmentTextIsVersionLineThenNoiseThenStyleText) {
  const std::string expected = std::string("#version 410 core\n") + fx::kNoiseGlsl + fx::styleText();
  EXPECT_EQ(fx::styleFragmentSource(), expected);
  EXPECT_EQ(std::string(fx::kBorderVertexGlsl).rfind("#version 410 core\n", 0), 0u);
}

// The renderer feeds the mesh by attribute location and finds uniforms by name; dual-source
// blending needs the occlusion on index 1 of attachment 0.
TEST_F(StyleShaderCompile, InterfaceMatchesWhatTheRendererFeeds) {
  ASSERT_TRUE(linked_);
  const char* attributes[] = {"aPos", "aU", "aV", "aN", "aCD", "aHL", "aSlice"};
  for (int location = 0; location < 7; ++location) {
    EXPECT_EQ(glGetAttribLocation(program_, attributes[location]), location) << attributes[location];
  }
  for (const char* name : {"uRes", "uStyle", "uTime", "uDir", "uT", "uEdge0", "uGlow", "uDetail",
                           "uBright", "uA", "uB", "uRainbow", "uOpacity", "uSliceData"}) {
    EXPECT_GE(glGetUniformLocation(program_, name), 0) << name;
  }
  EXPECT_EQ(glGetFragDataLocation(program_, "oCol"), 0);
  EXPECT_EQ(glGetFragDataIndex(program_, "oCol"), 0);
  EXPECT_EQ(glGetFragDataLocation(program_, "oOcc"), 0);
  EXPECT_EQ(glGetFragDataIndex(program_, "oOcc"), 1);
}

}  // namespace
