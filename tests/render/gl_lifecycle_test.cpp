// GL initialise and de-initialise of a Rimflare instance in this process: what a failed style
// program does, and a second initialise on the same instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffgl/ffgl_types.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "platform/logging.h"
#include "tests/render/render_harness.h"
#include "render/frame_renderer.h"
#include "render/rimflare.h"

namespace fx {
namespace {

std::vector<std::string> gLines;
void collect(const char* line) { gLines.emplace_back(line); }


class RimflareGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
    host::sharedContext().makeCurrent();
    gLines.clear();
    setHostLogFunction(collect);
  }
  void TearDown() override {
    StylePrograms::overrideAllStylesFragmentSource(nullptr);
    StylePrograms::overrideFragmentSource(nullptr);
    setHostLogFunction(nullptr);
  }
  // The test is the host: its calls run inside a host call, so lines arrive at once.
  const HostCallScope hostCall_;

  // One frame into `target`, with no input.
  static bool frame(Rimflare& plugin, const host::RenderTarget& target) {
    ffgl::ProcessOpenGLStruct record{0, nullptr, target.fbo()};
    return plugin.processOpenGl(&record) == ffgl::FF_SUCCESS;
  }

  static float light(const host::RenderTarget& target) {
    float sum = 0.0f;
    const std::vector<float> pixels = target.readRgba32F();
    for (size_t i = 0; i < pixels.size(); i += 4) sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return sum;
  }

  const ffgl::FFGLViewportStruct viewport_{0, 0, 128, 72};
};

// GL initialise builds no style program, so a broken style text cannot fail it: the style's own
// program and then the all-styles program fail at the first frame that draws the style, each is
// logged once, and every frame shows the background alone.
TEST_F(RimflareGl, ABrokenStyleShaderIsLoggedOnceAndEveryFrameShowsTheBackground) {
  const char* broken = "#version 410 core\nout vec4 c;\nvoid main() { c = nope; }\n";
  StylePrograms::overrideFragmentSource(broken);
  StylePrograms::overrideAllStylesFragmentSource(broken);
  Rimflare plugin;
  plugin.setFloatParameter(static_cast<ffgl::FFUInt32>(plugin.params().output), 2.0f);  // Over Black
  ASSERT_EQ(plugin.initGl(&viewport_), ffgl::FF_SUCCESS);
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);

  host::RenderTarget target(128, 72, host::RenderTarget::Format::Rgba32F);
  for (int i = 0; i < 3; ++i) {
    target.clear(1, 0, 0, 1);
    EXPECT_TRUE(frame(plugin, target));
    const std::vector<float> pixels = target.readRgba32F();
    for (size_t p = 0; p < pixels.size(); p += 4) {
      ASSERT_EQ(pixels[p] + pixels[p + 1] + pixels[p + 2], 0.0f) << p / 4;
      ASSERT_EQ(pixels[p + 3], 1.0f) << p / 4;
    }
  }
  plugin.deInitGl();
  ASSERT_EQ(gLines.size(), 2u) << testing::PrintToString(gLines);
  EXPECT_EQ(gLines[0].rfind("KORVA program 'rimflare-style-2' build failed - style 'Ice Neon' stays on program 'rimflare': fs: ", 0),
            0u) << gLines[0];
  EXPECT_EQ(gLines[1].rfind("KORVA shader 'rimflare' (fs) compile failed: ", 0), 0u) << gLines[1];
}

// A second GL initialise makes a new, empty mesh buffer while nothing that the geometry key covers
// has changed: the mesh must still be uploaded again.
TEST_F(RimflareGl, SecondInitialiseDrawsTheBordersAgain) {
  Rimflare plugin;
  plugin.setFloatParameter(static_cast<ffgl::FFUInt32>(plugin.params().layout), 1.0f);
  plugin.setFloatParameter(static_cast<ffgl::FFUInt32>(plugin.params().output), 2.0f);
  host::RenderTarget target(128, 72, host::RenderTarget::Format::Rgba32F);

  // The first frames after each initialise build the style's programs again, one a frame.
  ASSERT_EQ(plugin.initGl(&viewport_), ffgl::FF_SUCCESS);
  for (int i = 0; i < test::kFramesToSettle; ++i) ASSERT_TRUE(frame(plugin, target));
  const float first = light(target);
  EXPECT_GT(first, 1.0f);
  plugin.deInitGl();

  ASSERT_EQ(plugin.initGl(&viewport_), ffgl::FF_SUCCESS);
  for (int i = 0; i < test::kFramesToSettle; ++i) {
    target.clear(0, 0, 0, 1);
    ASSERT_TRUE(frame(plugin, target));
  }
  EXPECT_NEAR(light(target), first, 1e-3f * first);
  plugin.deInitGl();
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

}  // namespace
}  // namespace fx
