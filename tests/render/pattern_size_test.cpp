// "Pattern Size" through the built library: values a host may send below the registered range
// draw as its smallest size instead of dividing by zero, and at the largest size the shapes that
// grow across the band (Flame Tips' flames, Silver Hooks' crescents) keep clear of the fade at the
// end of the mesh.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "render/frame_settings.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr int kStyles = 33;
constexpr int kFlameTips = 20;
constexpr int kSilverHooks = 21;

TEST(PatternSizeReading, HoldsTheRegisteredRangeAndChangesNothingInsideIt) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float sent;
    float read;
  } cases[] = {{0.25f, 0.25f}, {0.3f, 0.3f},   {1.0f, 1.0f},  {3.999f, 3.999f}, {4.0f, 4.0f},
               {0.0f, 0.25f},  {-0.0f, 0.25f}, {-3.0f, 0.25f}, {0.2499f, 0.25f}, {4.001f, 4.0f},
               {1e30f, 4.0f},  {inf, 4.0f},    {-inf, 0.25f}, {std::nanf(""), 0.25f}};
  for (const auto& c : cases) EXPECT_EQ(readPatternSize(c.sent), c.read) << c.sent;
}

class PatternSize : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    h().set("Output", 2.0f);  // Over Black
    h().set("Speed", 0.0f);
  }
};

// The first frame of a style draws its whole mesh with the style's full program; later frames draw
// outside the seam windows with its program without the seam blend. The compiler schedules the
// same arithmetic apart in the two, so they agree to a few units in the last place (up to 3e-6 on
// Royal Red's brightest pixels), far below an 8-bit step.
constexpr float kSameProgramRounding = 1e-5f;

// Before the floor, about a dozen styles divided by zero here: whole borders vanished or painted
// black holes over the picture.
TEST_F(PatternSize, ZeroAndNegativeValuesDrawEveryStyleAsTheSmallestSize) {
  h().set("Layout", 2.0f);  // Grid 2 x 2: corners, edge middles and short paths
  h().set("Columns", 2.0f);
  h().set("Rows", 2.0f);
  for (int style = 0; style < kStyles; ++style) {
    SCOPED_TRACE(testing::Message() << "style " << style);
    h().set("Style", static_cast<float>(style));
    h().set("Pattern Size", 0.25f);
    const Image smallest = h().frame();
    ASSERT_TRUE(allFinite(smallest));
    ASSERT_GT(totalLight(smallest), 1.0f);
    for (const float sent : {0.0f, -3.0f}) {
      h().set("Pattern Size", sent);
      const Image image = h().frame();
      EXPECT_TRUE(allFinite(image)) << sent;
      EXPECT_LE(maxDifference(image, smallest), kSameProgramRounding) << sent;
    }
  }
}

struct FadeCase {
  int style;
  int position;  // "Position": 0 Inside, 1 Center, 2 Outside
};

class PatternSizeFade : public PatternSize, public ::testing::WithParamInterface<FadeCase> {
 protected:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 270;

  void SetUp() override {
    PatternSize::SetUp();
    if (HasFatalFailure()) return;
    h().resize(kWidth, kHeight);
    h().set("Style", static_cast<float>(GetParam().style));
    h().set("Position", static_cast<float>(GetParam().position));
    h().set("Pattern Size", 4.0f);
  }
};

// On the top edge of the "Full Frame" slice, away from the corners, pixel row y lies y + 0.5
// pixels inside the outline. The mesh reaches E = 4 (1 + innerReach) T - edge0 inward; the fade
// covers its last quarter, which stays black, while the shapes reach well past the whole mesh of
// "Pattern Size" 1.
TEST_P(PatternSizeFade, TheShapesReachFarButNeverIntoTheFadeZone) {
  const Image image = h().frame();
  const StylePreset& preset = stylePresets[static_cast<size_t>(GetParam().style)];
  const float t = preset.thicknessFraction * static_cast<float>(kHeight);
  const float edge0 = GetParam().position == 0 ? 0.0f : (GetParam().position == 1 ? 0.5f * t : t);
  const float extent = 4.0f * (1.0f + preset.innerReach) * t - edge0;
  const float extentAtOne = (1.0f + preset.innerReach) * t - edge0;
  ASSERT_LT(extent, 0.49f * static_cast<float>(kHeight));

  const int left = static_cast<int>(extent) + 2;
  const int right = kWidth - left;
  float deepest = 0.0f;
  for (int y = 0; y < kHeight / 2; ++y) {
    const float depth = static_cast<float>(y) + 0.5f;
    for (int x = left; x < right; ++x) {
      const auto p = image.at(x, y);
      const bool dark = p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f;
      if (!dark) deepest = std::max(deepest, depth);
      if (depth >= 0.75f * extent - 1.0f && depth <= extent + 1.0f) {
        ASSERT_TRUE(dark) << "light at " << x << ", " << y << " in the fade zone from " << 0.75f * extent;
      }
    }
  }
  EXPECT_GT(deepest, extentAtOne);
}

std::string fadeCaseName(const ::testing::TestParamInfo<FadeCase>& info) {
  const char* const positions[] = {"Inside", "Center", "Outside"};
  return std::string(info.param.style == kFlameTips ? "FlameTips" : "SilverHooks") + positions[info.param.position];
}

INSTANTIATE_TEST_SUITE_P(Positions, PatternSizeFade,
                         ::testing::Values(FadeCase{kFlameTips, 0}, FadeCase{kFlameTips, 1}, FadeCase{kFlameTips, 2},
                                           FadeCase{kSilverHooks, 0}, FadeCase{kSilverHooks, 1},
                                           FadeCase{kSilverHooks, 2}),
                         fadeCaseName);

}  // namespace
}  // namespace fx::test
