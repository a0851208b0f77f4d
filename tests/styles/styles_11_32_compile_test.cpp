// Styles 11 to 32 on a strict GLSL 4.10 core compiler (Mesa): each block must compile and link
// with nothing in the info log beside the framework alone, so that a fault in one block is
// reported against that block rather than somewhere in the whole style text.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "host/egl_context.h"
#include "render/program_texts.h"
#include "styles/style_shader_sources.h"

namespace {

struct CompileResult {
  bool ok = false;
  std::string log;
};

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  if (length <= 1) return {};
  std::string text(static_cast<size_t>(length), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return text;
}

CompileResult compileShader(GLenum stage, const std::string& source, GLuint* shaderOut) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  *shaderOut = shader;
  return {status == GL_TRUE, infoLog(shader, false)};
}

// Compiles and links the border vertex stage with the given fragment text; reports the joined
// compile and link logs.
CompileResult buildProgram(const std::string& fragmentSource) {
  GLuint vertex = 0;
  GLuint fragment = 0;
  CompileResult vs = compileShader(GL_VERTEX_SHADER, fx::borderVertexSource().c_str(), &vertex);
  CompileResult fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, &fragment);
  CompileResult result{vs.ok && fs.ok, vs.log + fs.log};
  if (result.ok) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    result.ok = status == GL_TRUE;
    result.log += infoLog(program, true);
    glDeleteProgram(program);
  }
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return result;
}

class Styles11To32Compile : public ::testing::Test {
 protected:
  void SetUp() override {
    fx::host::EglContext& context = fx::host::sharedContext();
    ASSERT_TRUE(context.valid()) << context.error();
  }
};

// A fragment stage that holds only the framework (with the uniforms it reads handed on) and one
// block of styles, with a main that calls every function of the block so that none of them can be
// dropped before it is checked.
std::string blockAlone(const char* block, const char* calls) {
  std::string text = "#version 410 core\n";
  text += fx::kNoiseGlsl;
  text += fx::handedOnFragmentGlsl();
  text += fx::kStyleFrameworkGlsl;
  text += block;
  text += "void main() {\n  Ctx c;\n  c.u = vU; c.P = 100.0; c.b = vV; c.T = 8.0; c.cd = vCD;\n"
          "  c.hl = vHL; c.t = uTime; c.dir = uDir; c.rnd = 0.3; c.aa = 0.01; c.det = uDetail;\n"
          "  c.glow = uGlow; c.N = vN; c.px = gl_FragCoord.xy; c.A = uA; c.B = uB;\n"
          "  vec4 r = vec4(0.0);\n";
  text += calls;
  text += "  oCol = r;\n  oOcc = vec4(0.0, 0.0, 0.0, r.a);\n}\n";
  return text;
}

TEST_F(Styles11To32Compile, EachBlockBuildsBesideTheFrameworkAlone) {
  struct Block {
    const char* name;
    const char* text;
    const char* calls;
  };
  const Block blocks[] = {
      {"styles 11 to 21", fx::kStyles11To21Glsl,
       "  r += sStars(c) + sRoyal(c) + sCrimson(c) + sRedGoldFire(c) + sRedVignette(c);\n"
       "  r += sRedGlitter(c) + sFireFrame(c) + sLava(c) + sRibbons(c) + sFlameTips(c);\n"
       "  r += sHooks(c);\n"},
      {"styles 22 to 32", fx::kStyles22To32Glsl,
       "  r += sMetalFrame(c, c.A, c.B, 1.0) + sEmerald(c) + sAqua(c) + sMarble(c, c.A, c.B);\n"
       "  r += sGoldFlame(c) + sToxic(c) + sConcert(c) + sRainbow(c) + sLightning(c);\n"
       "  r += sLaser(c);\n"},
  };
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.name);
    CompileResult result = buildProgram(blockAlone(block.text, block.calls));
    EXPECT_TRUE(result.ok) << result.log;
    // Mesa writes nothing to the info log for a clean build; any line is a warning or worse.
    EXPECT_EQ(result.log.find_first_not_of(" \n"), std::string::npos) << result.log;
  }
}

}  // namespace
