// A frame of the real renderer must not allocate once its containers have grown: a heap allocation
// can take a lock or fault a page in the middle of the host's frame. Counts operator new on this
// thread while frames run (GL drivers allocate with malloc, which this does not see).
#include <gtest/gtest.h>

#include "ffgl/ffgl_types.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "render/rimflare.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(RimflareFrames, SteadyFramesAllocateNothing) {
  ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
  ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  fx::host::RenderTarget target(64, 36);
  fx::Rimflare plugin;
  const fx::RimflareParams& p = plugin.params();
  plugin.setFloatParameter(static_cast<fx::ffgl::FFUInt32>(p.layout), 2.0f);  // 3 x 1 grid
  plugin.setFloatParameter(static_cast<fx::ffgl::FFUInt32>(p.mode), 4.0f);    // Random: beat steps
  plugin.setTextParameter(static_cast<fx::ffgl::FFUInt32>(p.onlySlices), "1-2");
  const fx::ffgl::FFGLViewportStruct viewport{0, 0, 64, 36};
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  const std::vector<std::uint8_t> pixels(64u * 36u * 4u, 90);
  fx::host::InputTexture input(64, 36, pixels);
  fx::ffgl::FFGLTextureStruct record{64, 36, 64, 36, input.texture()};
  fx::ffgl::FFGLTextureStruct* inputs[] = {&record};
  const fx::ffgl::ProcessOpenGLStruct frame{1, inputs, target.fbo()};
  // The first frames build the mesh and the style's programs, one program a frame, each drawn
  // first in the frame after its build.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(plugin.processOpenGl(&frame), fx::ffgl::FF_SUCCESS);

  // The counter sees allocations at all.
  fx::test::startCountingAllocations();
  int* volatile probe = new int(7);  // volatile: the pair must not be optimised away
  delete probe;
  ASSERT_EQ(fx::test::stopCountingAllocations(), 1);

  fx::test::startCountingAllocations();
  for (int i = 0; i < 30; ++i) {
    plugin.setBeatInfo(120.0f, static_cast<float>(i) * 0.07f);
    plugin.setFloatParameter(static_cast<fx::ffgl::FFUInt32>(p.flash), static_cast<float>(i % 2));
    plugin.processOpenGl(&frame);
  }
  EXPECT_EQ(fx::test::stopCountingAllocations(), 0);
  plugin.deInitGl();
}

}  // namespace
