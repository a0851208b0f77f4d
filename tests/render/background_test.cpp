// What lies behind the borders: the "Output" choice, and outputs too small to hold a slice.
#include <cmath>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

struct BackgroundCase {
  const char* name;
  float output;
  bool withInput;
  std::array<float, 4> expected;  // negative red: the input picture itself
};

class Background : public RenderTest, public ::testing::WithParamInterface<BackgroundCase> {};

// "Opacity" 0 leaves the border pass without any effect, so only the background shows.
TEST_P(Background, FillsTheWholeOutput) {
  const BackgroundCase& c = GetParam();
  const std::vector<std::uint8_t> picture = patternPicture(h().width(), h().height());
  // The host's texture is larger than the picture: the plugin must sample only [0, maxUV].
  host::InputTexture input(h().width(), h().height(), picture, 512, 256);
  h().set("Output", c.output);
  h().set("Opacity", 0.0f);
  const Image image = h().frame(c.withInput ? &input : nullptr);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto pixel = image.at(x, y);
      std::array<float, 4> expected = c.expected;
      // A clear is exact; the copied input is a filtered texture read.
      float tolerance = 1e-6f;
      if (expected[0] < 0.0f) {
        tolerance = kRoundingTolerance;
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        for (int k = 0; k < 4; ++k) expected[k] = static_cast<float>(picture[i + k]) / 255.0f;
      }
      for (int k = 0; k < 4; ++k) {
        ASSERT_NEAR(pixel[k], expected[k], tolerance) << c.name << " at " << x << "," << y << " channel " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Output, Background,
    ::testing::Values(BackgroundCase{"OverInputCopiesTheInput", 0.0f, true, {-1, 0, 0, 0}},
                      BackgroundCase{"OverInputWithoutInputIsTransparent", 0.0f, false, {0, 0, 0, 0}},
                      BackgroundCase{"FrameOnlyIsTransparent", 1.0f, true, {0, 0, 0, 0}},
                      BackgroundCase{"OverBlackIsOpaqueBlack", 2.0f, true, {0, 0, 0, 1}},
                      BackgroundCase{"UnknownValueIsTransparent", 7.0f, true, {0, 0, 0, 0}},
                      BackgroundCase{"OptionRoundsHalfAwayFromZero", 1.5f, true, {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST_F(RenderTest, OutputsTooSmallForASliceShowOnlyTheBackground) {
  h().set("Output", 2.0f);
  h().set("Thickness", 6.0f);
  for (const auto& size : {std::pair{1, 144}, std::pair{256, 1}, std::pair{1, 1}}) {
    h().resize(size.first, size.second);
    const Image image = h().frame();
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const auto pixel = image.at(x, y);
        EXPECT_EQ(pixel, (std::array<float, 4>{0, 0, 0, 1})) << size.first << "x" << size.second;
      }
    }
  }
}

// Frames without any border do not move the style clock: after tiny frames at a high "Speed", a
// moving style looks exactly as it did before them.
TEST_F(RenderTest, StyleClockStandsStillWhileNothingIsDrawn) {
  h().set("Output", 2.0f);
  h().set("Style", 3.0f);  // Red Neon: travelling hot spots
  h().set("Thickness", 3.0f);
  const Image before = h().frameAfter(0.7f);
  h().resize(1, 1);
  h().frameAfter(3.0f);
  h().frameAfter(5.0f);
  h().resize(RenderHarness::kWidth, RenderHarness::kHeight);
  const Image after = h().frame();
  EXPECT_EQ(maxDifference(before, after), 0.0f);
  // Control: the same steps at full size do move it.
  const Image moved = h().frameAfter(3.0f);
  EXPECT_GT(maxDifference(before, moved), 0.05f);
}

// A host that renders into a multisampled framebuffer (which some drivers refuse to blit into) still
// gets its input back behind the borders, every sample of every pixel.
TEST_F(RenderTest, OverInputCopiesTheInputIntoAMultisampledFramebuffer) {
  const int width = h().width();
  const int height = h().height();
  const std::vector<std::uint8_t> picture = patternPicture(width, height);
  host::InputTexture input(width, height, picture);
  h().set("Opacity", 0.0f);
  h().frame(&input);  // the style built, so the frame below is an ordinary one

  const host::MultisampledTarget multisampled(width, height, 1.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_TRUE(multisampled.valid());
  EXPECT_TRUE(h().instance().processFrame({&input}, multisampled.fbo()));

  // Resolved into a plain target: a sample left uncopied would show as magenta in its pixel.
  const host::RenderTarget resolved(width, height);
  multisampled.resolveInto(resolved);
  const std::vector<std::uint8_t> out = resolved.readRgba8();
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_NEAR(out[i], picture[i], 1) << "texel " << i / 4 << " channel " << i % 4;
  }
}

}  // namespace
}  // namespace fx::test
