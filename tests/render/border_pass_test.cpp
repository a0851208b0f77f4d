// The border pass over a known background: which pixels it may touch and how it blends.
#include <algorithm>
#include <cmath>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr std::array<float, 4> kOpaqueBlack{0, 0, 0, 1};

float lightAt(const Image& image, int x, int y) {
  const auto p = image.at(x, y);
  return p[0] + p[1] + p[2];
}

// Grid of two columns with a wide gap; only the right slice is enabled. Nothing of the left slice
// may show: no light and no occlusion, so the input stays exactly as it was.
TEST_F(RenderTest, DisabledSliceLeavesThePictureUntouched) {
  const std::vector<std::uint8_t> picture = patternPicture(h().width(), h().height());
  host::InputTexture input(h().width(), h().height(), picture);
  h().set("Layout", 3.0f);  // Columns
  h().set("Columns", 2.0f);
  h().set("Gap", 0.05f);  // 12.8 pixels, more than the outer reach of Ice Neon
  h().set("Thickness", 3.0f);
  h().setText("Only Slices", "2");
  const Image image = h().frame(&input);
  const float cellWidth = (256.0f - 12.8f) / 2.0f;
  // Where the right slice's mesh begins: its outer reach is 2.7 thicknesses.
  const float rightOuterReach = cellWidth + 12.8f - 2.7f * (0.0085f * 3.0f * 144.0f);
  bool rightDrawn = false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * 256u + static_cast<size_t>(x)) * 4;
      const auto pixel = image.at(x, y);
      bool same = std::fabs(pixel[3] - 1.0f) <= kRoundingTolerance;
      for (int k = 0; k < 3; ++k) same = same && std::fabs(pixel[k] - picture[i + k] / 255.0f) <= kRoundingTolerance;
      if (static_cast<float>(x) + 1.0f < rightOuterReach) {
        ASSERT_TRUE(same) << "left slice touched at " << x << "," << y;
      } else if (!same) {
        rightDrawn = true;
      }
    }
  }
  EXPECT_TRUE(rightDrawn);
}

// "Strobe" is dark for the second half of each period: an envelope of 0 draws nothing at all.
TEST_F(RenderTest, ZeroEnvelopeLeavesThePictureUntouched) {
  const std::vector<std::uint8_t> picture = patternPicture(h().width(), h().height());
  host::InputTexture input(h().width(), h().height(), picture);
  h().set("Mode", 5.0f);
  h().set("Thickness", 3.0f);
  // The beat never steps back within a beat: a frame in another beat first makes the next phase a
  // new beat, whatever position earlier tests left.
  h().setBeat(120.0f, 0.6f);
  h().frame(&input);
  h().setBeat(120.0f, 0.2f);  // beat fraction 0.8: second half of a one-beat period
  Image off = h().frame(&input);
  for (size_t i = 0; i < off.rgba.size(); ++i) {
    ASSERT_NEAR(off.rgba[i], picture[i] / 255.0f, kRoundingTolerance) << "texel " << i / 4;
  }
  h().setBeat(120.0f, 0.3f);  // the next beat at fraction 0.2: first half, lit
  const Image on = h().frame(&input);
  EXPECT_GT(maxDifference(on, off), 0.2f);
}

// "Draw In" at a quarter of the period shows half of each path. With sharp corners the full-frame
// path (start at the middle of the left edge, going up) is 2 W + 2 H = 800 long, so its half ends
// at the middle of the right edge, where a spot of colour B sits.
TEST_F(RenderTest, DrawInShowsTheFirstHalfOfThePathWithASpotAtItsEnd) {
  h().set("Output", 2.0f);
  h().set("Thickness", 4.0f);  // Ice Neon: T = 4.896
  h().set("Corners", 2.0f);
  // Drawn whole ("Always On") in another beat than the one below, so that the phase below is a new
  // beat: the beat never steps back within a beat, whatever position earlier tests left.
  h().setBeat(120.0f, 0.6f);
  const Image whole = h().frame();
  h().set("Mode", 6.0f);
  h().setBeat(120.0f, 0.0625f);  // beat fraction 0.25: w = 0.5
  const Image half = h().frame();
  const float T = 0.0085f * 4.0f * 144.0f;

  // The top edge is drawn as always, far from the head.
  EXPECT_GT(lightAt(half, 128, 1), 0.5f);
  for (int y = 0; y < 8; ++y) EXPECT_NEAR(lightAt(half, 128, y), lightAt(whole, 128, y), 1e-4) << y;
  // The bottom edge and the lower right edge (beyond the limit plus half a thickness) are not.
  for (int y = 136; y < 144; ++y) EXPECT_EQ(half.at(128, y), kOpaqueBlack) << y;
  const int below = 72 + static_cast<int>(std::ceil(0.5f * T)) + 1;
  for (int y = below; y < 140; ++y) EXPECT_EQ(half.at(254, y), kOpaqueBlack) << y;
  // Just before the limit the border is there, brighter by the spot of colour B (0.78, 0.95, 1).
  const auto head = half.at(254, 70);
  const auto plain = whole.at(254, 70);
  EXPECT_GT(head[1] - plain[1], 0.5f * 0.95f);
  EXPECT_GT(head[2] - plain[2], 0.5f * 1.0f);
  // The spot spreads beyond the band inward, where the plain border is dark.
  EXPECT_GT(lightAt(half, 256 - static_cast<int>(1.2f * T), 71), lightAt(whole, 256 - static_cast<int>(1.2f * T), 71) + 0.3f);
}

// Without light the border still hides part of the picture; light never pushes alpha below it.
TEST_F(RenderTest, BrightnessZeroStillOccludes) {
  const std::vector<std::uint8_t> grey(256u * 144u * 4u, 200);
  host::InputTexture input(256, 144, grey);
  h().set("Thickness", 4.0f);
  h().set("Brightness", 0.0f);
  const Image image = h().frame(&input);
  float darkest = 1.0f;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto p = image.at(x, y);
      for (int k = 0; k < 3; ++k) ASSERT_LE(p[k], 200.0f / 255.0f + kRoundingTolerance) << x << "," << y;
      darkest = std::min(darkest, p[0]);
    }
  }
  // Ice Neon's occlusion reaches one half at the middle of its outer tube.
  EXPECT_LT(darkest, 0.6f * 200.0f / 255.0f);
}

TEST_F(RenderTest, AlphaIsNeverBelowTheBrightestEmittedChannel) {
  h().set("Output", 1.0f);  // transparent background: alpha comes from the border alone
  h().set("Thickness", 3.0f);
  h().set("Brightness", 3.0f);
  int glowOnly = 0;
  for (float style : {2.0f, 13.0f, 29.0f}) {  // Ice Neon, Crimson Glow, Concert Flash: wide glows
    h().set("Style", style);
    const Image image = h().frame();
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const auto p = image.at(x, y);
        const float brightest = std::min(1.0f, std::max({p[0], p[1], p[2]}));
        ASSERT_GE(p[3], brightest - 1e-6f) << style << " at " << x << "," << y;
        if (p[3] > 0.0f && p[3] < 1.0f && std::fabs(p[3] - brightest) < 1e-6f) ++glowOnly;
      }
    }
  }
  EXPECT_GT(glowOnly, 100);  // glow pixels set alpha by their light alone
}

// The border fades out over the last quarter of the mesh's reach and is exactly gone at its end.
// Concert Flash at "Thickness" 3: T = 2.592, inner reach 14 T beyond the band, so the mesh reaches
// 15 T = 38.88 pixels into the picture.
TEST_F(RenderTest, BorderEndsExactlyAtTheMeshReachAfterAFade) {
  h().set("Output", 2.0f);
  h().set("Style", 29.0f);
  h().set("Thickness", 3.0f);
  const Image image = h().frame();
  const float reach = 15.0f * 0.006f * 3.0f * 144.0f;
  const int x = 128;
  // Before the fade the glow is clearly there and falls steadily.
  EXPECT_GT(lightAt(image, x, 20), 0.05f);
  for (int y = 12; y + 1 < 38; ++y) EXPECT_GE(lightAt(image, x, y), lightAt(image, x, y + 1)) << y;
  // Within the last quarter it drops far below what the glow alone would give ...
  const float d = 38.5f;
  const float glowAlone = 0.75f * std::exp(-(d - 0.35f * 2.592f) / (4.5f * 2.592f));
  EXPECT_LT(lightAt(image, x, 38) / 1.0f, 0.02f * glowAlone * 3.0f);
  // ... and from the reach on the output is exactly the background.
  for (int y = static_cast<int>(std::ceil(reach)); y < 72; ++y) EXPECT_EQ(image.at(x, y), kOpaqueBlack) << y;

  // The outer side of a slice: Columns with only the left slice on, the gap shows its outer glow,
  // which reaches 6 T = 15.55 pixels.
  h().set("Layout", 3.0f);
  h().set("Columns", 2.0f);
  h().set("Gap", 0.1f);
  h().setText("Only Slices", "1");
  const Image columns = h().frame();
  const float edge = (256.0f - 25.6f) / 2.0f;
  EXPECT_GT(lightAt(columns, static_cast<int>(edge) + 4, 72), 0.05f);
  const int outside = static_cast<int>(std::ceil(edge + 6.0f * 2.592f));
  for (int px = outside; px < 140; ++px) EXPECT_EQ(columns.at(px, 72), kOpaqueBlack) << px;
}

// The path of a full-frame slice starts and ends at the middle of its left edge (y = 72), u growing
// upward. A noise style does not repeat a whole number of times, so without the blend at the path's
// end the rows on both sides of the start would show two unrelated patterns. With it they differ as
// much as neighbouring rows do. Not exactly as much: above the start the mesh's triangles fan
// toward the corner's miter point, which stretches u to about 1.7 pixels per row, so the seam pair
// spans about 1.3 pixels of u against 1 elsewhere; and any single pair can land on a sharp crack or
// vein. So the test compares averages over many clock values, chosen through the host time so that
// every run samples the same ones (clock values that follow real frame times once put Lava Frame's
// seam at 3.1). Measured here with these samples, the seam pair differs 0.35 to 1.4 times as much as
// the average pair of rows, and 3.4 (Chrome Marble) to 10 times as much without the blend.
TEST_F(RenderTest, PathStartJoinsWithoutASeam) {
  h().set("Output", 2.0f);
  h().set("Thickness", 3.0f);
  h().set("Pattern Size", 4.0f);  // noise cells several pixels long, so neighbours are alike
  h().followHostTime(true);
  const auto rowStep = [](const Image& image, int x, int y) {
    float d = 0.0f;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(image.at(x, y)[k] - image.at(x, y + 1)[k]));
    return d;
  };
  constexpr double kFrameSeconds = 0.2;  // inside the frame clock's longest step
  constexpr float kTimeUnitsPerSample = 2.11f;
  double hostTime = 0.0;
  for (float style : {25.0f, 18.0f, 12.0f, 0.0f}) {  // Chrome Marble, Lava Frame, Royal Red, Fire Edge
    h().set("Style", style);
    h().set("Speed", 0.0f);
    h().setHostTime(hostTime);
    h().frame();
    h().set("Speed", kTimeUnitsPerSample / static_cast<float>(kFrameSeconds));
    double seam = 0.0;
    double neighbours = 0.0;
    for (int sample = 0; sample < 16; ++sample) {
      hostTime += kFrameSeconds;
      h().setHostTime(hostTime);
      const Image image = h().nextFrame();
      for (int x = 0; x < 8; ++x) {
        for (int y = 40; y < 104; ++y) {
          if (y != 71) neighbours += rowStep(image, x, y) / 63.0;
        }
        seam += rowStep(image, x, 71);
      }
    }
    EXPECT_LE(seam, 2.0 * neighbours) << "style " << style;
  }
}

}  // namespace
}  // namespace fx::test
