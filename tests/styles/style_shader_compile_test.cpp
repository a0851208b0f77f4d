// The style program is built on a strict GLSL 4.10 core compiler (Mesa) on the shared EGL context:
// both stages must compile and link without a single line in their info logs.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/egl_context.h"
#include "styles/style_table.h"
#include "geometry/border_vertex.h"
#include "render/program_texts.h"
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

// Links the two stages into a new program; the status and the whole info log go to the caller.
GLuint link(GLuint vertex, GLuint fragment, bool* ok, std::string* log) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  GLint status = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  *ok = status == GL_TRUE;
  *log = programLog(program);
  return program;
}

class StyleShaderCompile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fx::host::EglContext& context = fx::host::sharedContext();
    ASSERT_TRUE(context.valid()) << context.error();
    bool vsOk = false;
    bool fsOk = false;
    vertex_ = compile(GL_VERTEX_SHADER, fx::borderVertexSource().c_str(), &vsOk, &vertexLog_);
    fragment_ = compile(GL_FRAGMENT_SHADER, fx::styleFragmentSource(), &fsOk, &fragmentLog_);
    vertexOk_ = vsOk;
    fragmentOk_ = fsOk;
    if (vsOk && fsOk) {
      bool linked = false;
      program_ = link(vertex_, fragment_, &linked, &linkLog_);
      linked_ = linked;
    }
  }

  static void TearDownTestSuite() {
    // Without a context nothing was made, and GLEW's pointers are null.
    if (program_ != 0) glDeleteProgram(program_);
    if (vertex_ != 0) glDeleteShader(vertex_);
    if (fragment_ != 0) glDeleteShader(fragment_);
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
  EXPECT_EQ(fx::borderVertexSource().rfind("#version 410 core\n", 0), 0u);
}

// The renderer feeds the mesh by attribute location and finds uniforms by name; dual-source
// blending needs the occlusion on index 1 of attachment 0.
TEST_F(StyleShaderCompile, InterfaceMatchesWhatTheRendererFeeds) {
  ASSERT_TRUE(linked_);
  int location = 0;
  for (const fx::VertexAttribute& attribute : fx::kBorderVertexAttributes) {
    EXPECT_EQ(glGetAttribLocation(program_, attribute.name), location++) << attribute.name;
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

// The program of one style: the same text with the style index defined as a constant right after
// the #version line, so the texts of the styles stay in one place. Each must build as cleanly as the
// all-styles program and offer the renderer the same interface, less uStyle.
TEST(SingleStyleShader, TextIsTheAllStylesTextWithTheIndexDefinedAfterTheVersionLine) {
  const std::string all = fx::styleFragmentSource();
  const std::string version = "#version 410 core\n";
  ASSERT_EQ(all.rfind(version, 0), 0u);
  for (int style = 0; style < static_cast<int>(fx::kStyleCount); ++style) {
    const std::string expected = version + "#define STYLE_INDEX " + std::to_string(style) + "\n" +
                                 all.substr(version.size());
    EXPECT_EQ(fx::singleStyleFragmentSource(style), expected) << style;
  }
}

// The dispatch assigns one result under a flat sequence of conditions, one per style: a chain of
// returns becomes else branches nested as deep as there are styles, which some drivers refuse
// (softpipe allows 32 levels) or draw wrongly.
TEST(StyleDispatch, IsFlatWithOneConditionPerStyle) {
  const std::string text = fx::styleDispatchGlsl();
  EXPECT_EQ(text.find("else"), std::string::npos);
  int depth = 0;
  int deepest = 0;
  for (const char ch : text) {
    if (ch == '{') deepest = std::max(deepest, ++depth);
    if (ch == '}') --depth;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(deepest, 1) << text;
  size_t conditions = 0;
  for (size_t at = text.find(") r = "); at != std::string::npos; at = text.find(") r = ", at + 1)) ++conditions;
  EXPECT_EQ(conditions, fx::kStyleCount) << text;
}

TEST(SingleStyleShader, EveryStyleBuildsWithoutAnyInfoLogLineAndWithoutUStyle) {
  ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
  ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  bool vertexOk = false;
  std::string log;
  const GLuint vertex = compile(GL_VERTEX_SHADER, fx::borderVertexSource().c_str(), &vertexOk, &log);
  ASSERT_TRUE(vertexOk) << log;
  for (int style = 0; style < static_cast<int>(fx::kStyleCount); ++style) {
    bool fragmentOk = false;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fx::singleStyleFragmentSource(style), &fragmentOk, &log);
    EXPECT_TRUE(fragmentOk && onlyBlanks(log)) << "style " << style << ": " << log;
    bool linked = false;
    const GLuint program = link(vertex, fragment, &linked, &log);
    EXPECT_TRUE(linked && onlyBlanks(log)) << "style " << style << ": " << log;
    EXPECT_EQ(glGetUniformLocation(program, "uStyle"), -1) << style;
    EXPECT_GE(glGetUniformLocation(program, "uSliceData"), 0) << style;
    EXPECT_EQ(glGetAttribLocation(program, "aSlice"), 6) << style;
    EXPECT_EQ(glGetFragDataIndex(program, "oOcc"), 1) << style;
    glDeleteProgram(program);
    glDeleteShader(fragment);
  }
  glDeleteShader(vertex);
}

}  // namespace
