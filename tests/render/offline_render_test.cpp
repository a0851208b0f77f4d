// A geometry too large to build within a live frame: a live host sees it once the background build
// and the upload are through, an offline render (the render tool, named through the host info) in
// the very frame that asks for it, since each of its frames must show its setup.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ffgl/ffgl_types.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "plugin/offline_render_host.h"
#include "render/rimflare.h"

namespace fx {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Light of the bottom-right corner, where the last cell of the grid lies.
float lastCellLight(const host::RenderTarget& target) {
  const std::vector<float> rgba = target.readRgba32F();
  float sum = 0.0f;
  for (int y = kHeight - 40; y < kHeight; ++y) {
    for (int x = kWidth - 64; x < kWidth; ++x) {
      const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
      sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    }
  }
  return sum;
}

TEST(OfflineRender, ALargeGeometryShowsInTheFirstFrameOfAnOfflineRenderAndSoonAfterInALiveHost) {
  ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
  ASSERT_TRUE(host::sharedContext().makeCurrent());
  struct Case {
    const char* host;
    bool firstFrameShowsIt;
  };
  const Case cases[] = {{"Arena", false}, {kOfflineRenderHostName, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    host::RenderTarget target(kWidth, kHeight, host::RenderTarget::Format::Rgba32F);
    Rimflare plugin;
    plugin.setHostInfo(c.host, "1.0");
    const RimflareParams& p = plugin.params();
    const auto set = [&](int index, float value) {
      plugin.setFloatParameter(static_cast<ffgl::FFUInt32>(index), value);
    };
    // 32 x 32 round-cornered cells: about 295,000 vertices, more than a live frame builds at once.
    set(p.layout, 2.0f);
    set(p.columns, 32.0f);
    set(p.rows, 32.0f);
    set(p.corners, 1.0f);
    set(p.style, 15.0f);
    set(p.output, 2.0f);
    // Only the last cell lights up; the others cost the driver little.
    plugin.setTextParameter(static_cast<ffgl::FFUInt32>(p.onlySlices), "1024");
    const ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    ASSERT_EQ(plugin.initGl(&viewport), ffgl::FF_SUCCESS);
    const ffgl::ProcessOpenGLStruct frame{0, nullptr, target.fbo()};

    ASSERT_EQ(plugin.processOpenGl(&frame), ffgl::FF_SUCCESS);
    EXPECT_EQ(lastCellLight(target) > 0.0f, c.firstFrameShowsIt);
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_EQ(plugin.processOpenGl(&frame), ffgl::FF_SUCCESS);
      shown = lastCellLight(target) > 0.0f;
    }
    EXPECT_TRUE(shown);
    plugin.deInitGl();
  }
}

}  // namespace
}  // namespace fx
