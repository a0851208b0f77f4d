// The frame path must not allocate: a heap allocation can take a lock or a page fault in the middle
// of a host's frame. Counts every operator new made on this thread while frames run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/egl_context.h"
#include "host/textures.h"
#include "tests/support/allocation_counter.h"
#include "tests/plugin/probe_plugin.h"

namespace {

TEST(FrameAllocation, FramesAndBeatUpdatesAllocateNothing) {
  ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
  ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  fx::host::RenderTarget target(32, 18);
  fx::test::ProbePlugin plugin;
  plugin.addFloatParam("Amount", 0.5f, 0.0f, 1.0f, "G");
  const int flash = plugin.addEventParam("Fire", "G");
  const fx::ffgl::FFGLViewportStruct viewport{0, 0, 32, 18};
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  fx::ffgl::FFGLTextureStruct input{32, 18, 64, 32, 0};
  fx::ffgl::FFGLTextureStruct* inputs[] = {&input};
  const fx::ffgl::ProcessOpenGLStruct frame{1, inputs, target.fbo()};
  ASSERT_EQ(plugin.processOpenGl(&frame), fx::ffgl::FF_SUCCESS);  // warm-up outside the count

  // The counter sees allocations at all.
  fx::test::startCountingAllocations();
  std::string probe(1000, 'x');
  ASSERT_EQ(fx::test::stopCountingAllocations(), 1) << probe.size();

  fx::test::startCountingAllocations();
  for (int i = 0; i < 20; ++i) {
    plugin.setBeatInfo(128.0f, static_cast<float>(i) * 0.07f);
    plugin.setFloatParameter(0, static_cast<float>(i % 2));
    plugin.setFloatParameter(static_cast<fx::ffgl::FFUInt32>(flash), static_cast<float>(i % 2));
    plugin.takeTrigger(flash);
    plugin.processOpenGl(&frame);
  }
  EXPECT_EQ(fx::test::stopCountingAllocations(), 0);
  EXPECT_EQ(plugin.frameCount(), 21u);
  plugin.deInitGl();
}

}  // namespace
