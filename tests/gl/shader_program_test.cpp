/*
 * Builds real GL programs from small shader texts and checks what ShaderProgram reports, logs and
 * leaves behind in GL. The fixture makes the shared context current, empties gLines and routes
 * host log lines into it through collect. A test then calls build and can read the outcome from
 * three sides: the return value and program name, the captured lines, and GL itself through
 * glIsProgram or liveShaderObjects. The context and gLines outlive a single test, so GL state that
 * a test changes has to be put back before it ends.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "gl/fullscreen.h"
#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "platform/logging.h"

namespace {

// Both uniforms feed the output, because a linker may drop an unused one and its location would
// then be -1.
const char* const kGoodFragment = R"(#version 410 core
uniform vec4 uColor;
uniform sampler2D uTex;
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = uColor + texture(uTex, vUV); }
)";

const char* const kBrokenFragment = R"(#version 410 core
out vec4 fragColor;
void main() { fragColor = undefinedThing; }
)";

const char* const kBrokenVertex = R"(#version 410 core
void main() { gl_Position = nonsense; }
)";

// Compiles on its own but does not link: the function is declared and used, never defined.
const char* const kUnlinkableFragment = R"(#version 410 core
out vec4 fragColor;
vec4 missingFunction();
void main() { fragColor = missingFunction(); }
)";

// The log function takes only the message, with no pointer to a fixture, so the lines collect at
// namespace scope.
std::vector<std::string> gLines;
void collect(const char* message) { gLines.emplace_back(message); }

// No shader object survives a build, whatever its outcome.
int liveShaderObjects() {
  // GL cannot list its shaders, so the low names are probed one by one. A shader marked for
  // deletion but still attached to a program counts as live, so a missing detach shows up here as
  // well.
  int live = 0;
  for (GLuint name = 1; name < 2000; ++name) live += glIsShader(name) ? 1 : 0;
  return live;
}

class ShaderProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
    gLines.clear();
    fx::setHostLogFunction(collect);
  }
  void TearDown() override {
    // Releasing explicitly here deletes the program while the context made current in SetUp is
    // still in place.
    program.release();
    fx::setHostLogFunction(nullptr);
  }
  // The test is the host: its calls run inside a host call, so lines arrive at once.
  const fx::HostCallScope hostCall_;
  // Declared after hostCall_ and therefore destroyed before it, so the program's destructor still
  // runs inside the host call.
  fx::ShaderProgram program;
};

TEST_F(ShaderProgramTest, BuildsLinksAndCachesUniformLocations) {
  ASSERT_TRUE(program.build(fx::kFullScreenVertexSource, kGoodFragment, "good"));
  EXPECT_NE(program.program(), 0u);
  EXPECT_EQ(program.label(), "good");
  EXPECT_TRUE(gLines.empty());
  EXPECT_EQ(liveShaderObjects(), 0);
  const GLint color = program.uniformLocation("uColor");
  EXPECT_GE(color, 0);
  EXPECT_EQ(program.uniformLocation("uColor"), color);
  EXPECT_EQ(program.uniformLocation("uAbsent"), -1);

  // A location stays cached until the next build, even if GL would now answer differently.
  const GLuint first = program.program();
  // A null label is allowed and reads back as an empty string.
  ASSERT_TRUE(program.build(fx::kFullScreenVertexSource, kGoodFragment, nullptr));
  EXPECT_EQ(program.label(), "");
  // GL may give the new program the name it has just freed, so a live old name is a leak only when
  // it differs from the current one.
  EXPECT_FALSE(glIsProgram(first) && first != program.program());
  EXPECT_GE(program.uniformLocation("uColor"), 0);
}

TEST_F(ShaderProgramTest, AReleasedProgramAnswersMinusOneForEveryName) {
  ASSERT_TRUE(program.build(fx::kFullScreenVertexSource, kGoodFragment, "good"));
  ASSERT_GE(program.uniformLocation("uColor"), 0);
  // The name is copied first because release() resets program() to 0, and GL has to be asked about
  // the old one.
  const GLuint name = program.program();
  program.release();
  EXPECT_EQ(program.program(), 0u);
  EXPECT_FALSE(glIsProgram(name));
  EXPECT_EQ(program.uniformLocation("uColor"), -1);
  program.release();  // twice is harmless
}

TEST_F(ShaderProgramTest, ABrokenFragmentStageLogsOneFsLineAndLeavesNoProgram) {
  EXPECT_FALSE(program.build(fx::kFullScreenVertexSource, kBrokenFragment, "rimflare"));
  EXPECT_EQ(program.program(), 0u);
  ASSERT_EQ(gLines.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means the line begins with
  // this prefix.
  EXPECT_EQ(gLines[0].rfind("KORVA shader 'rimflare' (fs) compile failed: ", 0), 0u) << gLines[0];
  // The line must be longer than its prefix: the reason for the failure has to follow it.
  EXPECT_GT(gLines[0].size(), std::string("KORVA shader 'rimflare' (fs) compile failed: ").size());
  EXPECT_EQ(liveShaderObjects(), 0);
  EXPECT_EQ(program.uniformLocation("uColor"), -1);
}

TEST_F(ShaderProgramTest, BothStagesAreCompiledEvenWhenTheFirstFails) {
  EXPECT_FALSE(program.build(kBrokenVertex, kBrokenFragment, "both"));
  // Two lines, vertex stage before fragment stage, show that one build reports the errors of both.
  ASSERT_EQ(gLines.size(), 2u);
  EXPECT_EQ(gLines[0].rfind("KORVA shader 'both' (vs) compile failed: ", 0), 0u) << gLines[0];
  EXPECT_EQ(gLines[1].rfind("KORVA shader 'both' (fs) compile failed: ", 0), 0u) << gLines[1];
  EXPECT_EQ(liveShaderObjects(), 0);
}

TEST_F(ShaderProgramTest, ALinkFailureIsLoggedAndLeavesNoProgram) {
  EXPECT_FALSE(program.build(fx::kFullScreenVertexSource, kUnlinkableFragment, "copy"));
  EXPECT_EQ(program.program(), 0u);
  // A single line proves that both stages compiled and only the link step complained.
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_EQ(gLines[0].rfind("KORVA program 'copy' link failed: ", 0), 0u) << gLines[0];
  EXPECT_EQ(liveShaderObjects(), 0);
}

TEST_F(ShaderProgramTest, AFailedRebuildDropsTheOldProgram) {
  ASSERT_TRUE(program.build(fx::kFullScreenVertexSource, kGoodFragment, "good"));
  const GLuint old = program.program();
  EXPECT_FALSE(program.build(fx::kFullScreenVertexSource, kBrokenFragment, "good"));
  EXPECT_EQ(program.program(), 0u);
  EXPECT_FALSE(glIsProgram(old));
}

TEST_F(ShaderProgramTest, WithoutALogFunctionAFailedBuildStillFails) {
  fx::setHostLogFunction(nullptr);
  EXPECT_FALSE(program.build(fx::kFullScreenVertexSource, kBrokenFragment, "quiet"));
  EXPECT_TRUE(gLines.empty());
}

TEST_F(ShaderProgramTest, BindTextureSetsTheSamplerAndLeavesUnitZeroActive) {
  ASSERT_TRUE(program.build(fx::kFullScreenVertexSource, kGoodFragment, "good"));
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // Plain glUniform calls write to the program in use, so it is made current before the sampler is
  // set.
  glUseProgram(program.program());
  program.bindTexture("uTex", 3, texture);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
  GLint sampler = -1;
  glGetUniformiv(program.program(), program.uniformLocation("uTex"), &sampler);
  EXPECT_EQ(sampler, 3);
  // GL_TEXTURE_BINDING_2D answers for the active unit alone, so unit 3 has to be selected before
  // asking.
  glActiveTexture(GL_TEXTURE3);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture);

  // A sampler the program lacks still binds the texture, and sets no uniform.
  program.bindTexture("uMissing", 4, texture);
  fx::unbindTextureUnit(3);
  fx::unbindTextureUnit(4);
  for (const GLenum unit : {GL_TEXTURE3, GL_TEXTURE4}) {
    glActiveTexture(unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
  }
  // The shared context carries over to later tests, so unit 0 and no program are restored before
  // the texture goes.
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  glDeleteTextures(1, &texture);
}

}  // namespace
