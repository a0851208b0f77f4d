// The full-screen triangle as a plugin draws it during a frame: it covers the output and gives each
// fragment its pixel position with y down.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <memory>

#include "gl/fullscreen.h"
#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "plugin/fx_plugin.h"

namespace {

// Pixel position goes to red and green and the texture coordinate to blue and alpha, so a single
// float readback checks both varyings of the vertex shader.
const char* const kPixelFragment = R"(#version 410 core
in vec2 vUV;
in vec2 vPix;
out vec4 fragColor;
void main() { fragColor = vec4(vPix, vUV); }
)";

class FullScreenPlugin : public fx::FxPlugin {
 public:
  static constexpr fx::PluginIdentity kIdentity{"FST1", "Full", "Full", "full", "0", 0, "full"};
  FullScreenPlugin() : FxPlugin(kIdentity) {}
  bool createGlResources() override { return program.build(fx::kFullScreenVertexSource, kPixelFragment, "full"); }
  void releaseGlResources() override { program.release(); }
  void renderFrame() override {
    glUseProgram(program.program());
    fx::drawFullScreenTriangle(program, *this);
  }
  fx::ShaderProgram program;
};

TEST(FullScreenTriangle, CoversTheOutputWithPixelPositionsFromTheTop) {
  ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
  ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  // A float format keeps positions such as 15.5 as they are; a normalised format would clamp
  // everything above 1.
  fx::host::RenderTarget target(kWidth, kHeight, fx::host::RenderTarget::Format::Rgba32F);
  FullScreenPlugin plugin;
  const fx::ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  ASSERT_FALSE(plugin.glFailed());
  const fx::ffgl::ProcessOpenGLStruct frame{0, nullptr, target.fbo()};
  ASSERT_EQ(plugin.processOpenGl(&frame), fx::ffgl::FF_SUCCESS);

  const std::vector<float> pixels = target.readRgba32F();  // rows from the top
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Four floats make a pixel, so pixel (3, 2) starts at (2 * 16 + 3) * 4 = 140.
      const float* p = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
      // Fragments are sampled at pixel centres, hence the half: the first column reads 0.5, the
      // last 15.5.
      EXPECT_NEAR(p[0], x + 0.5f, 1e-3f) << x << "," << y;
      EXPECT_NEAR(p[1], y + 0.5f, 1e-3f) << x << "," << y;
      EXPECT_NEAR(p[2], (x + 0.5f) / kWidth, 1e-4f) << x << "," << y;
      // vUV runs upwards while vPix runs downwards, so the top row expects 1 - 0.5 / 8 = 0.9375
      // here and 0.5 in green.
      EXPECT_NEAR(p[3], 1.0f - (y + 0.5f) / kHeight, 1e-4f) << x << "," << y;
    }
  }
  // Starting from -1 makes a query that writes nothing fail too. The frame has to end with no
  // vertex array bound.
  GLint vao = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  EXPECT_EQ(vao, 0);
  plugin.deInitGl();
}

}  // namespace
