// What the plugin base leaves in the host's context after its GL entries, and how it behaves when
// the concrete plugin's GL resources fail.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/gl_state_check.h"
#include "host/textures.h"
#include "tests/plugin/probe_plugin.h"

namespace {

using fx::ffgl::FFGLViewportStruct;
using fx::ffgl::ProcessOpenGLStruct;
using fx::test::LogLines;
using fx::test::ProbePlugin;

// The state a host expects back: its framebuffer and viewport, and defaults everywhere else the
// plugin may have touched.
void expectHostState(GLuint framebuffer, GLint x, GLint y, GLint width, GLint height) {
  EXPECT_EQ(fx::host::handedBackStateDifferences(framebuffer, {x, y, width, height}), std::vector<std::string>{});
}

// Leaves as much state behind as a careless renderer could.
void litter(ProbePlugin&) {
  static GLuint textures[8] = {};
  if (textures[0] == 0) glGenTextures(8, textures);
  for (GLenum unit = 0; unit < 8; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, textures[unit]);
  }
  static GLuint buffer = 0;
  if (buffer == 0) glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
  glViewport(1, 2, 3, 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

class GlContract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
    target = std::make_unique<fx::host::RenderTarget>(32, 16);
  }
  std::unique_ptr<fx::host::RenderTarget> target;
};

TEST_F(GlContract, AFrameHandsTheContextBackInTheHostsState) {
  ProbePlugin plugin;
  plugin.draw = litter;
  const FFGLViewportStruct viewport{0, 0, 32, 16};
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  target->bind();
  ProcessOpenGLStruct record{0, nullptr, target->fbo()};
  ASSERT_EQ(plugin.processOpenGl(&record), fx::ffgl::FF_SUCCESS);
  EXPECT_EQ(plugin.renders, 1);
  expectHostState(target->fbo(), 0, 0, 32, 16);
  plugin.deInitGl();
}

TEST_F(GlContract, InitialiseAndDeInitialiseRestoreTheFramebufferAndViewportTheyFound) {
  ProbePlugin plugin;
  target->bind();
  glViewport(2, 3, 20, 10);
  const FFGLViewportStruct viewport{0, 0, 32, 16};
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  expectHostState(target->fbo(), 2, 3, 20, 10);
  glViewport(1, 1, 30, 14);
  plugin.deInitGl();
  expectHostState(target->fbo(), 1, 1, 30, 14);
}

TEST_F(GlContract, FailedResourcesAreLoggedOnceAndEveryFrameClearsTheOutput) {
  LogLines log;
  ProbePlugin plugin;
  plugin.createResult = false;
  const FFGLViewportStruct viewport{0, 0, 32, 16};
  // Still a usable instance: a failed renderer never takes the host's slot down.
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  EXPECT_TRUE(plugin.glFailed());
  ASSERT_EQ(LogLines::lines.size(), 1u);
  EXPECT_EQ(LogLines::lines[0], "KORVA Probe: GL init failed - output stays clear");

  target->clear(1.0f, 0.0f, 0.0f, 1.0f);
  ProcessOpenGLStruct record{0, nullptr, target->fbo()};
  ASSERT_EQ(plugin.processOpenGl(&record), fx::ffgl::FF_SUCCESS);
  ASSERT_EQ(plugin.processOpenGl(&record), fx::ffgl::FF_SUCCESS);
  EXPECT_EQ(plugin.renders, 0);
  EXPECT_EQ(plugin.frameCount(), 2u);
  for (const std::uint8_t byte : target->readRgba8()) ASSERT_EQ(byte, 0);
  EXPECT_EQ(LogLines::lines.size(), 1u);
  plugin.deInitGl();
}

// GL initialise loads the GL entry points once per process. When glewInit fails and leaves no
// shader entry point, GL initialise logs the code and fails, so the host's instantiation fails,
// and the next instance tries again. An error with the entry points loaded (GLEW reports a missing
// GLX display under EGL) is no failure.
struct ScriptedGlewInit {
  static inline int calls = 0;
  static inline GLenum error = GLEW_OK;
  static inline bool dropShaderEntryPoint = false;
  static inline PFNGLCREATESHADERPROC dropped = nullptr;

  // What glewInit does with the context current, then what the script says it reports.
  static GLenum load() {
    ++calls;
    glewInit();
    if (dropShaderEntryPoint) {
      dropped = glCreateShader;
      glCreateShader = nullptr;
    }
    return error;
  }
  ScriptedGlewInit() { fx::FxPlugin::overrideGlLoader(&ScriptedGlewInit::load); }
  ~ScriptedGlewInit() {
    putBack();
    fx::FxPlugin::overrideGlLoader(nullptr);
  }
  static void putBack() {
    if (dropped != nullptr) glCreateShader = dropped;
    dropped = nullptr;
  }
};

TEST_F(GlContract, AFailedGlewInitIsLoggedAndFailsAndTheNextInstanceTriesAgain) {
  LogLines log;
  ScriptedGlewInit glew;
  const FFGLViewportStruct viewport{0, 0, 32, 16};
  ScriptedGlewInit::calls = 0;
  ScriptedGlewInit::error = GLEW_ERROR_NO_GL_VERSION;
  ScriptedGlewInit::dropShaderEntryPoint = true;
  {
    ProbePlugin failed;
    EXPECT_EQ(failed.initGl(&viewport), fx::ffgl::FF_FAIL);
    ScriptedGlewInit::putBack();
    EXPECT_FALSE(failed.glReady());
    EXPECT_EQ(failed.creates, 0);
    EXPECT_EQ(LogLines::lines, (std::vector<std::string>{"KORVA: glewInit failed (1)"}));
    // The host then de-initialises and deletes the instance.
    EXPECT_EQ(failed.deInitGl(), fx::ffgl::FF_SUCCESS);
    EXPECT_EQ(failed.releases, 0);
  }
  ScriptedGlewInit::dropShaderEntryPoint = false;
  ScriptedGlewInit::error = GLEW_ERROR_NO_GLX_DISPLAY;  // the entry points are there all the same
  for (int instance = 0; instance < 2; ++instance) {
    ProbePlugin plugin;
    EXPECT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
    EXPECT_EQ(plugin.creates, 1);
    plugin.deInitGl();
  }
  EXPECT_EQ(ScriptedGlewInit::calls, 2);  // once more after the failure, then never again
  EXPECT_EQ(LogLines::lines.size(), 1u);
}

// A loader that leaves an entry point null, as an old Windows driver's does for GL 3.0 functions.
struct LoaderWithoutVertexArrays {
  static inline PFNGLGENVERTEXARRAYSPROC dropped = nullptr;
  static GLenum load() {
    const GLenum status = glewInit();
    if (glGenVertexArrays != nullptr) dropped = glGenVertexArrays;
    glGenVertexArrays = nullptr;
    return status;
  }
  LoaderWithoutVertexArrays() { fx::FxPlugin::overrideGlLoader(&LoaderWithoutVertexArrays::load); }
  ~LoaderWithoutVertexArrays() {
    if (dropped != nullptr) glGenVertexArrays = dropped;
    fx::FxPlugin::overrideGlLoader(nullptr);
  }
};

TEST_F(GlContract, AMissingEntryPointFailsInitialiseWithOneLogLineAndNoCallThroughIt) {
  while (glGetError() != GL_NO_ERROR) {
  }
  LogLines log;
  {
    LoaderWithoutVertexArrays loader;
    target->bind();
    glViewport(2, 3, 20, 10);
    ProbePlugin plugin;
    const FFGLViewportStruct viewport{0, 0, 32, 16};
    EXPECT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_FAIL);  // a call through null would crash here
    EXPECT_FALSE(plugin.glReady());
    EXPECT_EQ(plugin.creates, 0);
    EXPECT_EQ(plugin.deInitGl(), fx::ffgl::FF_SUCCESS);
    EXPECT_EQ(plugin.releases, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(LogLines::lines.size(), 1u);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(LogLines::lines[0].rfind("KORVA: the GL context offers OpenGL \"" + version + "\"", 0), 0u)
        << LogLines::lines[0];
    EXPECT_NE(LogLines::lines[0].find(" without glGenVertexArrays; OpenGL 4.1 with all its entry points is needed"),
              std::string::npos)
        << LogLines::lines[0];
  }
  // The entry point back, the next instance loads again and runs.
  expectHostState(target->fbo(), 2, 3, 20, 10);
  ProbePlugin plugin;
  const FFGLViewportStruct viewport{0, 0, 32, 16};
  EXPECT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  EXPECT_EQ(plugin.creates, 1);
  plugin.deInitGl();
}

}  // namespace
