// A frame that rebuilds the geometry and runs out of memory half-way, at every allocation it
// makes in turn: the host gets its GL state back whether the frame ends normally or in an
// exception, and the next frame draws the new geometry exactly, never the new vertex count from the
// old, smaller GPU buffer. In this process, so that operator new can be made to fail
// (tests/support/allocation_counter.h).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ffgl/ffgl_types.h"
#include "host/egl_context.h"
#include "host/gl_state_check.h"
#include "host/textures.h"
#include "render/rimflare.h"
#include "tests/render/render_harness.h"
#include "tests/support/allocation_counter.h"

namespace fx {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;

// The state a host relies on after a frame: its framebuffer and viewport, nothing else bound.
void expectHostStateBack(GLuint hostFbo, int n) {
  EXPECT_EQ(host::handedBackStateDifferences(hostFbo, {0, 0, kWidth, kHeight}), std::vector<std::string>{})
      << "allocation " << n;
}

class GeometryFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
    ASSERT_TRUE(host::sharedContext().makeCurrent());
    target_ = std::make_unique<host::RenderTarget>(kWidth, kHeight, host::RenderTarget::Format::Rgba32F);
    input_ = std::make_unique<host::InputTexture>(kWidth, kHeight,
                                                  std::vector<std::uint8_t>(kWidth * kHeight * 4, 60));
    const RimflareParams& p = plugin_.params();
    set(p.layout, 2.0f);  // "Grid"
    set(p.speed, 0.0f);   // a still picture: every frame of a geometry is the same
    set(p.output, 0.0f);  // "Over Input": the copy program runs before the geometry is rebuilt
    const ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    ASSERT_EQ(plugin_.initGl(&viewport), ffgl::FF_SUCCESS);
    // The style's programs are built, one a frame, before the faults.
    for (int i = 0; i < test::kFramesToSettle; ++i) frame();
  }
  void TearDown() override { plugin_.deInitGl(); }

  void set(int index, float value) { plugin_.setFloatParameter(static_cast<ffgl::FFUInt32>(index), value); }

  struct Fault {
    int allocation = 0;  // the n-th allocation of the frame fails; 0: none
    bool fired = false;  // it did
    bool threw = false;  // and left the frame as an exception
  };

  // One frame over the input picture into a fresh target, which the host binds first.
  std::vector<float> frame(Fault* fault = nullptr) {
    target_->clear(0, 0, 0, 1);
    target_->bind();
    ffgl::FFGLTextureStruct record{kWidth, kHeight, kWidth, kHeight, input_->texture()};
    ffgl::FFGLTextureStruct* inputs[] = {&record};
    const ffgl::ProcessOpenGLStruct process{1, inputs, target_->fbo()};
    if (fault != nullptr) test::failAllocation(fault->allocation);
    try {
      plugin_.processOpenGl(&process);
    } catch (const std::bad_alloc&) {
      if (fault != nullptr) fault->threw = true;
    }
    if (fault != nullptr) fault->fired = test::failedAllocation();
    return target_->readRgba32F();
  }

  void useGrid(int columns, int rows) {
    set(plugin_.params().columns, static_cast<float>(columns));
    set(plugin_.params().rows, static_cast<float>(rows));
  }

  Rimflare plugin_;
  std::unique_ptr<host::RenderTarget> target_;
  std::unique_ptr<host::InputTexture> input_;
};

TEST_F(GeometryFaults, AnyAllocationFailingInARebuildLeavesTheHostStateAndTheNextFrameRight) {
  useGrid(5, 4);
  const std::vector<float> large = frame();
  useGrid(3, 1);
  const std::vector<float> small = frame();
  ASSERT_NE(large, small);

  int failures = 0;
  for (int n = 1; n < 10000; ++n) {
    useGrid(3, 1);
    ASSERT_EQ(frame(), small) << "allocation " << n;
    useGrid(5, 4);
    Fault fault{n};
    const std::vector<float> failing = frame(&fault);
    expectHostStateBack(target_->fbo(), n);
    // A frame that completes shows one geometry or the other, whole.
    if (!fault.threw) {
      EXPECT_TRUE(failing == small || failing == large) << "allocation " << n;
    }
    EXPECT_EQ(frame(), large) << "allocation " << n;
    if (!fault.fired) break;
    ++failures;
    if (::testing::Test::HasFailure()) break;
  }
  // The frame allocates: the loop failed each of its allocations in turn.
  EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace fx
