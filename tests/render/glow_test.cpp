// "Glow" through the built library: a host may send any float, and the border mesh reaches out by
// a multiple of it. Values beyond the registered range draw as its largest Glow; infinities and
// NaN are stored as 0 when written, so they draw as its smallest.
#include <GL/glew.h>

#include <cmath>
#include <limits>

#include "render/frame_settings.h"
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr int kStyles = 33;

TEST(GlowReading, HoldsTheRegisteredRangeAndChangesNothingInsideIt) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float sent;
    float read;
  } cases[] = {{0.0f, 0.0f},   {0.05f, 0.05f}, {1.0f, 1.0f},  {2.999f, 2.999f}, {3.0f, 3.0f},
               {-0.0f, 0.0f},  {-1.0f, 0.0f},  {3.001f, 3.0f}, {1e30f, 3.0f},    {inf, 3.0f},
               {-inf, 0.0f},   {std::nanf(""), 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(readGlow(c.sent), c.read) << c.sent;
}

class HostileGlow : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    h().set("Output", 2.0f);  // Over Black
    h().set("Layout", 2.0f);  // Grid 2 x 2: the outer reach of one cell lies over its neighbours
    h().set("Columns", 2.0f);
    h().set("Rows", 2.0f);
    while (glGetError() != GL_NO_ERROR) {
    }
  }
};

// The first frame of a style draws its whole mesh with the style's full program; later frames draw
// outside the seam windows with its program without the seam blend. The compiler schedules the
// same arithmetic apart in the two, so they agree to a few units in the last place (up to 3e-6 on
// Royal Red's brightest pixels), far below an 8-bit step.
constexpr float kSameProgramRounding = 1e-5f;

// Before the cap, the outer reach of the mesh grew with any finite Glow sent: 1e30 put the outer
// vertices 1e31 pixels away, the largest float put them at infinity.
TEST_F(HostileGlow, HugeValuesDrawAsTheLargestGlowAndNonFiniteOnesAsTheSmallest) {
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = std::numeric_limits<float>::max();
  for (int style = 0; style < kStyles; ++style) {
    SCOPED_TRACE(testing::Message() << "style " << style);
    h().set("Style", static_cast<float>(style));
    h().set("Glow", 3.0f);
    const Image largest = h().frame();
    ASSERT_TRUE(allFinite(largest));
    ASSERT_GT(totalLight(largest), 1.0f);
    h().set("Glow", 0.0f);
    const Image smallest = h().frame();
    for (const float sent : {1e30f, huge, inf, -inf, std::nanf("")}) {
      h().set("Glow", sent);
      const Image image = h().frame();
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << sent;
      EXPECT_TRUE(allFinite(image)) << sent;
      EXPECT_LE(maxDifference(image, std::isfinite(sent) ? largest : smallest), kSameProgramRounding) << sent;
    }
  }
}

}  // namespace
}  // namespace fx::test
