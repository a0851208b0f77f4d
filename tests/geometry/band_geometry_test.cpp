/*
 * Checks the pixel measures of a slice border in two steps. computeBandGeometry turns the output
 * height, the user's settings and a style preset into thickness, position and reach, and
 * sliceBandParams then fits that result to the size of one slice. The tables write expected values
 * as products and sums, so the factors behind each number stay visible. Small helpers build the
 * settings, and a sweep over the presets checks which styles react to pattern size and which have
 * round corners.
 */
#include "geometry/band_geometry.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"

#include <gtest/gtest.h>

#include <string>

namespace fx {
namespace {

// Rows of stylePresets. The expected pixel values in the table are worked out from these two
// presets and change with them.
constexpr int kIceNeon = 2;
constexpr int kRedGoldFire = 14;

// One table row: the settings, the style they are applied to and the resulting band in pixels. The
// label becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct BandCase {
  const char* label;
  int style;
  BandSettings inputs;
  // edge0 is the signed position of the band's outer boundary relative to the slice edge, positive
  // outward. Inside with inset 0.05 at 1080 pixels gives -54, centre gives half the thickness
  // (4.59), and outside gives inset plus thickness (10.8 + 36.72).
  float thickness, edge0, glowFactor;
  bool round;
  float innerLimit, outerExtent;
};

class BandGeometryTable : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandGeometryTable, ThicknessPositionGlowAndExtents) {
  const BandCase& c = GetParam();
  // The extents follow from edge0: inward it is thickness - edge0 + inner reach, outward edge0 +
  // outer reach but at least 0. For "insideInset" that is 9.18 + 54 + 24.786 = 87.966 inward,
  // while 24.786 - 54 is negative and gives 0 outward.
  const BandGeometry band = computeBandGeometry(c.inputs, bandStyleOf(stylePresets[c.style]));
  EXPECT_FLOAT_EQ(band.thickness, c.thickness);
  EXPECT_FLOAT_EQ(band.edge0, c.edge0);
  // The glow setting widens the reach from 1 upward and never shrinks it: 2.5 gives a factor of
  // 2.5, and 0.2 gives 1.
  EXPECT_FLOAT_EQ(band.glowFactor, c.glowFactor);
  EXPECT_EQ(band.roundCorners, c.round);
  EXPECT_NEAR(band.innerLimit, c.innerLimit, 1e-4f);
  EXPECT_NEAR(band.outerExtent, c.outerExtent, 1e-4f);
}

// thickness multiplies the style's own thickness, and inset is a fraction of the output height. A
// thickness of 0.1 at 100 pixels makes Red Gold Fire 100 * 0.034 * 0.1 = 0.34 pixels, which is
// raised to the minimum of 0.75. Fields not set here keep BandSettings' defaults.
BandSettings inputs(int height, float thickness, int position, float inset, float glow, int corners) {
  BandSettings in;
  in.outputHeight = height;
  in.thickness = thickness;
  in.position = position;
  in.inset = inset;
  in.glow = glow;
  in.corners = corners;
  return in;
}

// Ice Neon: thickness 0.0085 of the height, reaches 2.7 / 2.7, round. Red Gold Fire: 0.034, 3.6 /
// 0.5, sharp. At 1080 pixels Ice Neon is 9.18 pixels thick and Red Gold Fire 36.72.
INSTANTIATE_TEST_SUITE_P(
    Table, BandGeometryTable,
    ::testing::Values(
        BandCase{"insideDefault", kIceNeon, inputs(1080, 1, kPositionInside, 0, 1, kCornersStyle), 9.18f,
                 0.0f, 1.0f, true, 9.18f + 2.7f * 9.18f, 2.7f * 9.18f},
        BandCase{"insideInset", kIceNeon, inputs(1080, 1, kPositionInside, 0.05f, 1, kCornersStyle), 9.18f,
                 -54.0f, 1.0f, true, 9.18f + 54.0f + 2.7f * 9.18f, 0.0f},
        BandCase{"center", kIceNeon, inputs(1080, 1, kPositionCenter, 0.05f, 1, kCornersSharp), 9.18f,
                 4.59f, 1.0f, false, 4.59f + 2.7f * 9.18f, 4.59f + 2.7f * 9.18f},
        BandCase{"outsideInset", kRedGoldFire, inputs(1080, 1, kPositionOutside, 0.01f, 1, kCornersStyle),
                 36.72f, 10.8f + 36.72f, 1.0f, false, 3.6f * 36.72f - 10.8f,
                 10.8f + 36.72f + 0.5f * 36.72f},
        BandCase{"unknownPositionIsOutside", kIceNeon, inputs(1080, 1, 7, 0, 1, kCornersRound), 9.18f,
                 9.18f, 1.0f, true, 2.7f * 9.18f, 9.18f + 2.7f * 9.18f},
        BandCase{"glowWidensReach", kIceNeon, inputs(1080, 2, kPositionInside, 0, 2.5f, kCornersStyle),
                 18.36f, 0.0f, 2.5f, true, 18.36f + 2.5f * 2.7f * 18.36f, 2.5f * 2.7f * 18.36f},
        BandCase{"weakGlowKeepsReach", kIceNeon, inputs(1080, 1, kPositionInside, 0, 0.2f, kCornersStyle),
                 9.18f, 0.0f, 1.0f, true, 9.18f + 2.7f * 9.18f, 2.7f * 9.18f},
        BandCase{"tinyOutputHasMinimumThickness", kRedGoldFire,
                 inputs(100, 0.1f, kPositionInside, 0, 1, kCornersRound), 0.75f, 0.0f, 1.0f, true,
                 0.75f + 3.6f * 0.75f, 0.5f * 0.75f},
        BandCase{"unknownCornersIsSharp", kIceNeon, inputs(1080, 1, kPositionInside, 0, 1, 5), 9.18f, 0.0f,
                 1.0f, false, 9.18f + 2.7f * 9.18f, 2.7f * 9.18f}),
    [](const auto& info) { return std::string(info.param.label); });

// Works on a copy, so the sweep below can reuse one setup for several pattern sizes.
BandSettings withPatternSize(BandSettings in, float patternSize) {
  in.patternSize = patternSize;
  return in;
}

// Compares with EXPECT_EQ and no tolerance: a pattern size without effect must leave the numbers
// identical, not just close.
void expectSameBand(const BandGeometry& a, const BandGeometry& b) {
  EXPECT_EQ(a.thickness, b.thickness);
  EXPECT_EQ(a.edge0, b.edge0);
  EXPECT_EQ(a.innerLimit, b.innerLimit);
  EXPECT_EQ(a.outerExtent, b.outerExtent);
  EXPECT_EQ(a.innerReachScaled, b.innerReachScaled);
  EXPECT_EQ(a.outerReachScaled, b.outerReachScaled);
}

// Only Flame Tips' flames and Silver Hooks' crescents reach across the band in proportion to
// "Pattern Size"; every other style scales its patterns along the path. Up to 1 nothing changes,
// bit for bit, whatever the position, inset and glow.
TEST(BandGeometry, PatternSizeMovesTheReachOfTheGrowingShapesOnlyAndOnlyAboveOne) {
  const BandSettings setups[] = {inputs(1080, 1, kPositionInside, 0, 1, kCornersStyle),
                               inputs(720, 2.5f, kPositionCenter, 0.03f, 2.2f, kCornersRound),
                               inputs(480, 0.4f, kPositionOutside, 0.08f, 0.5f, kCornersSharp)};
  for (size_t style = 0; style < kStyleCount; ++style) {
    // 20 is Flame Tips and 21 is Silver Hooks. The preset's flag is checked first, then the
    // geometry that should follow from it.
    const bool grows = style == 20 || style == 21;
    EXPECT_EQ(stylePresets[style].reachGrowsWithPatternSize, grows) << "style " << style;
    for (const BandSettings& setup : setups) {
      // The baseline keeps the default pattern size, and the sizes 0.25, 0.6 and 1 must reproduce
      // it exactly for growing styles as well.
      const BandGeometry atOne = computeBandGeometry(setup, bandStyleOf(stylePresets[style]));
      for (const float patternSize : {0.25f, 0.6f, 1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(testing::Message() << "style " << style << " pattern size " << patternSize);
        const BandGeometry band = computeBandGeometry(withPatternSize(setup, patternSize), bandStyleOf(stylePresets[style]));
        if (grows && patternSize > 1.0f) {
          // Equality is possible because the limit stops at 0. Flame Tips in the third setup is
          // 5.76 pixels thick with its outer boundary 44.16 pixels outside: size 1 reaches 17.28
          // and size 2 reaches 34.56 pixels inward, both ending before the slice. Size 4 reaches
          // 69.12 and enters it by 24.96.
          EXPECT_GE(band.innerLimit, atOne.innerLimit);  // 0 when the reach ends outside the slice
          // The scaled reach does not depend on where the band lies, so it must grow strictly.
          EXPECT_GT(band.innerReachScaled, atOne.innerReachScaled);
        } else {
          expectSameBand(band, atOne);
        }
      }
    }
  }
}

struct GrowingCase {
  const char* label;
  int style;
  BandSettings inputs;
  float innerLimit, outerExtent;
};

class GrowingReach : public ::testing::TestWithParam<GrowingCase> {};

// Measured from the band's outer boundary, where the flames and crescents start, the mesh reaches
// k (1 + innerReach R) T inward and k outerReach R T outward, k = "Pattern Size".
TEST_P(GrowingReach, ScalesTheReachFromTheBandsOuterBoundary) {
  const GrowingCase& c = GetParam();
  // In "hooksCenter4" the outer boundary is 15 pixels outside the slice edge. Inward the crescents
  // reach 4 * (1 + 1.5) * 30 = 300 pixels from there, which leaves 285 inside the slice; outward
  // it is 15 + 4 * 0.3 * 30 = 51.
  const BandGeometry band = computeBandGeometry(c.inputs, bandStyleOf(stylePresets[c.style]));
  EXPECT_NEAR(band.innerLimit, c.innerLimit, 1e-3f);
  EXPECT_NEAR(band.outerExtent, c.outerExtent, 1e-3f);
}

// At 1000 pixels high both styles are 30 pixels thick; Flame Tips reaches 2 / 0.3, Silver Hooks
// 1.5 / 0.3.
INSTANTIATE_TEST_SUITE_P(
    Table, GrowingReach,
    ::testing::Values(
        GrowingCase{"flamesInside4", 20, withPatternSize(inputs(1000, 1, kPositionInside, 0, 1, 0), 4.0f),
                    4.0f * 3.0f * 30.0f, 4.0f * 0.3f * 30.0f},
        GrowingCase{"flamesInsideInset2", 20, withPatternSize(inputs(1000, 1, kPositionInside, 0.02f, 1, 0), 2.0f),
                    2.0f * 3.0f * 30.0f + 20.0f, 0.0f},
        GrowingCase{"hooksCenter4", 21, withPatternSize(inputs(1000, 1, kPositionCenter, 0, 1, 0), 4.0f),
                    4.0f * 2.5f * 30.0f - 15.0f, 15.0f + 4.0f * 0.3f * 30.0f},
        GrowingCase{"hooksOutsideGlow3", 21, withPatternSize(inputs(1000, 1, kPositionOutside, 0, 3, 0), 3.0f),
                    3.0f * (1.0f + 4.5f) * 30.0f - 30.0f, 30.0f + 3.0f * 0.9f * 30.0f},
        GrowingCase{"hooksInsideOneAndAHalf", 21,
                    withPatternSize(inputs(1000, 1, kPositionInside, 0, 1, 0), 1.5f), 1.5f * 2.5f * 30.0f,
                    1.5f * 0.3f * 30.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BandGeometry, StyleCornerChoiceFollowsThePresetTable) {
  for (size_t style = 0; style < kStyleCount; ++style) {
    // Styles 14 to 29 have sharp corners of their own; the ones before and after that block are
    // round. A preset added or moved has to keep this range true or change it.
    const bool expectRound = style <= 13 || style >= 30;
    const BandGeometry band = computeBandGeometry(inputs(720, 1, 0, 0, 1, kCornersStyle), bandStyleOf(stylePresets[style]));
    EXPECT_EQ(band.roundCorners, expectRound) << "style " << style;
  }
}

// The box starts at (10, 20) and not at the origin, so code that took boundsMax for the size would
// give wrong results.
SliceOutline sliceOfSize(float w, float h) {
  SliceOutline s;
  s.boundsMin = {10, 20};
  s.boundsMax = {10 + w, 20 + h};
  return s;
}

struct SliceBandCase {
  const char* label;
  bool round;
  float width, height;
  float radius, innerExtent;
};

class SliceBand : public ::testing::TestWithParam<SliceBandCase> {};

TEST_P(SliceBand, RadiusAndInnerExtentFollowTheSmallerSide) {
  const SliceBandCase& c = GetParam();
  // The band is filled in by hand, not computed, so a failure here points to the slice step alone.
  BandGeometry band;
  band.roundCorners = c.round;
  band.roundSize = 0.12f;
  band.innerLimit = 30.0f;
  band.outerExtent = 7.0f;
  // The radius is roundSize times the smaller side, or 0 for sharp corners. The inner extent is
  // the band's limit, capped at 0.49 of the smaller side so that it ends just short of the middle:
  // a 40 pixel wide slice gives 4.8 and 19.6 in place of 30.
  const BandParams params = sliceBandParams(band, sliceOfSize(c.width, c.height));
  EXPECT_FLOAT_EQ(params.radius, c.radius);
  EXPECT_FLOAT_EQ(params.innerExtent, c.innerExtent);
  // The outer extent is passed on unchanged, because the slice's size puts no limit on what lies
  // outside it.
  EXPECT_FLOAT_EQ(params.outerExtent, 7.0f);
}

// The smaller side counts as at least 1 pixel. A slice 0.5 pixels wide therefore gets 0.12 and
// 0.49, and so does the inverted box, whose width and height are hugely negative and would
// otherwise give a negative radius and extent.
INSTANTIATE_TEST_SUITE_P(
    Table, SliceBand,
    ::testing::Values(SliceBandCase{"bigRound", true, 400, 200, 24.0f, 30.0f},
                      SliceBandCase{"bigSharp", false, 400, 200, 0.0f, 30.0f},
                      SliceBandCase{"narrowLimitsInnerReach", true, 40, 300, 4.8f, 19.6f},
                      SliceBandCase{"subPixelSlice", true, 0.5f, 300, 0.12f, 0.49f},
                      // A slice without points keeps its inverted start box.
                      SliceBandCase{"emptySlice", true, -2e30f, -2e30f, 0.12f, 0.49f}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace fx
