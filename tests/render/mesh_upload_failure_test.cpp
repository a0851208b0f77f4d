// A border mesh that the GPU cannot store: the driver really refuses the buffer store (the vertex
// buffer is made to ask for more than any driver holds), the frame goes on drawing the border it
// drew before and says so once, and only the next change of the geometry tries again. In this
// process, so that the buffer can be made to ask for the impossible.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "ffgl/ffgl_types.h"
#include "gl/dynamic_vertex_buffer.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "platform/logging.h"
#include "render/rimflare.h"
#include "tests/render/render_harness.h"

namespace fx {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;
// Far beyond the memory of any machine, and still a valid buffer size.
constexpr std::uint64_t kImpossibleBytes = std::uint64_t{1} << 50;

std::vector<std::string> gLines;
void collect(const char* line) { gLines.emplace_back(line); }

class MeshUploadFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
    ASSERT_TRUE(host::sharedContext().makeCurrent());
    target_ = std::make_unique<host::RenderTarget>(kWidth, kHeight, host::RenderTarget::Format::Rgba32F);
    const RimflareParams& p = plugin_.params();
    set(p.layout, 2.0f);  // "Grid"
    set(p.speed, 0.0f);   // a still picture: every frame of a geometry is the same
    set(p.output, 2.0f);  // "Over Black"
    const ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    ASSERT_EQ(plugin_.initGl(&viewport), ffgl::FF_SUCCESS);
    gLines.clear();
    setHostLogFunction(&collect);
    // The style's programs are built, one a frame, before the mesh stores are refused.
    for (int i = 0; i < test::kFramesToSettle; ++i) frame();
  }
  void TearDown() override {
    DynamicVertexBuffer::overrideStoreBytes(0);
    setHostLogFunction(nullptr);
    plugin_.deInitGl();
  }

  void set(int index, float value) { plugin_.setFloatParameter(static_cast<ffgl::FFUInt32>(index), value); }
  void useGrid(int columns, int rows) {
    set(plugin_.params().columns, static_cast<float>(columns));
    set(plugin_.params().rows, static_cast<float>(rows));
  }

  // One frame into a fresh target, called as the host calls.
  std::vector<float> frame() {
    const HostCallScope call;
    target_->clear(1, 0, 1, 1);
    target_->bind();
    const ffgl::ProcessOpenGLStruct process{0, nullptr, target_->fbo()};
    EXPECT_EQ(plugin_.processOpenGl(&process), ffgl::FF_SUCCESS);
    // A store the driver refused leaves GL_OUT_OF_MEMORY for the host to find; this host reads it.
    while (glGetError() != GL_NO_ERROR) {
    }
    return target_->readRgba32F();
  }

  Rimflare plugin_;
  std::unique_ptr<host::RenderTarget> target_;
};

TEST_F(MeshUploadFailure, TheOldBorderStaysOneLineSaysSoAndTheNextChangeTriesAgain) {
  useGrid(4, 3);
  const std::vector<float> fourByThree = frame();
  useGrid(2, 2);
  const std::vector<float> twoByTwo = frame();
  ASSERT_NE(twoByTwo, fourByThree);
  useGrid(3, 1);
  const std::vector<float> threeByOne = frame();
  ASSERT_NE(threeByOne, twoByTwo);
  ASSERT_TRUE(gLines.empty());

  // Every store the driver is asked for from here on is refused.
  DynamicVertexBuffer::overrideStoreBytes(kImpossibleBytes);
  useGrid(2, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), threeByOne) << "frame " << i;
  ASSERT_EQ(gLines.size(), 1u);
  const std::string said = gLines[0];
  EXPECT_EQ(said.rfind("KORVA KORVA Rimflare: the GPU could not store a border mesh of ", 0), 0u) << said;
  const std::string stays = " vertices - the border drawn before stays until the geometry changes";
  EXPECT_TRUE(said.size() > stays.size() && said.compare(said.size() - stays.size(), stays.size(), stays) == 0)
      << said;

  // Stores work again, but the same geometry is not tried again on its own.
  DynamicVertexBuffer::overrideStoreBytes(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), threeByOne) << "frame " << i;
  // The next change of the geometry is uploaded, and so is the refused one after it.
  useGrid(4, 3);
  EXPECT_EQ(frame(), fourByThree);
  useGrid(2, 2);
  EXPECT_EQ(frame(), twoByTwo);
  EXPECT_EQ(gLines.size(), 1u);
}

}  // namespace
}  // namespace fx
