// Styles 11 to 32 drawn by the real style program on a straight strip of border (see
// styles_11_32_strip.h): the properties that catch transcription faults (time dependence, which
// side a tail lies on, mirror symmetry, occlusion profiles, the dispatcher's shared functions and
// fallback). The pixel values of every style are compared with the CPU in the reference test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/styles/styles_11_32_cpu_styles.h"
#include "tests/styles/styles_11_32_strip.h"

namespace {

namespace cpu = fx::test::cpu;
using fx::test::Frame;
using fx::test::kH;
using fx::test::kW;
using fx::test::maxDifference;
using fx::test::Scene;
using fx::test::Stop;

float frameOcclusion(float b, float aa, float soft) {
  return cpu::cover(b, 0.0f, 1.0f, aa) * (1.0f - cpu::smoothstep(1.0f - soft, 1.0f + 0.6f * soft, b));
}

class Styles11To32Strip : public fx::test::StyleStripTest {};

// Every style whose occlusion depends on b alone: the occlusion must follow its profile across the
// whole strip, which catches a wrong band section, a wrong soft edge of frameBase, and any light
// term (stars, glows, pulses, glitter) that was wrongly added to the occlusion.
TEST_F(Styles11To32Strip, OcclusionFollowsEachStylesBandProfile) {
  using Profile = std::function<float(float b, float aa)>;
  auto frame = [](float soft) { return [soft](float b, float aa) { return frameOcclusion(b, aa, soft); }; };
  struct Case {
    int style;
    Profile profile;
  };
  const Case cases[] = {
      {11, [](float b, float aa) { return 0.9f * cpu::cover(b, 0.0f, 0.3f, aa); }},
      {12, [](float b, float aa) { return cpu::cover(b, 0.0f, 1.0f, aa); }},
      {13, [](float b, float aa) { return 0.8f * cpu::cover(b, 0.0f, 0.3f, aa); }},
      {14, frame(0.35f)},
      {15, [](float b, float aa) {
         float tv = std::clamp(b / 1.6f, 0.0f, 1.0f);
         return 0.95f * (1.0f - cpu::smoothstep(0.0f, 1.0f, tv)) * cpu::smoothstep(-aa, aa, b);
       }},
      {16, frame(0.35f)},
      {17, frame(0.3f)},
      {18, frame(0.3f)},
      {22, frame(0.35f)},
      {23, frame(0.4f)},
      {24, frame(0.4f)},
      {25, frame(0.35f)},
      {26, frame(0.35f)},
      {27, frame(0.4f)},
      {28, frame(0.35f)},
      {29, [](float b, float aa) { return 0.9f * cpu::cover(b, 0.0f, 0.35f, aa); }},
      {30, [](float b, float aa) { return 0.6f * cpu::lineAt(b, 0.35f, 0.3f, aa); }},
      {32, [](float b, float aa) {
         return 0.6f * (cpu::lineAt(b, 0.15f, 0.045f, aa) + cpu::lineAt(b, 0.85f, 0.045f, aa));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Scene s;
    s.style = c.style;
    s.time = 2.3f;
    Frame f = render(s);
    float worst = 0.0f;
    for (int y = 0; y < kH; ++y) {
      float expected = std::clamp(c.profile(bAt(s, y), aaOf(s)), 0.0f, 1.0f);
      for (int x = 0; x < kW; ++x) worst = std::max(worst, std::fabs(f.occ(x, y) - expected));
    }
    EXPECT_LT(worst, 2e-3f);
  }
}

// The frame styles hide the picture completely from the outer boundary (once past its
// anti-aliased edge) to b = 1 - soft, whatever their pattern does.
TEST_F(Styles11To32Strip, FrameStylesOccludeFullyFromTheOuterBoundaryToTheSoftEdge) {
  const std::pair<int, float> frames[] = {{14, 0.35f}, {16, 0.35f}, {17, 0.3f}, {18, 0.3f}, {22, 0.35f}, {23, 0.4f},
                                          {24, 0.4f},  {25, 0.35f}, {26, 0.35f}, {27, 0.4f}, {28, 0.35f}};
  for (auto [style, soft] : frames) {
    SCOPED_TRACE("style " + std::to_string(style));
    Scene s;
    s.style = style;
    s.time = 7.7f;
    Frame f = render(s);
    int rows = 0;
    for (int y = 0; y < kH; ++y) {
      float b = bAt(s, y);
      if (b < aaOf(s) || b > 1.0f - soft) continue;
      ++rows;
      for (int x = 0; x < kW; ++x) ASSERT_GT(f.occ(x, y), 0.9999f) << "x " << x << " b " << b;
    }
    EXPECT_GE(rows, 8);
  }
}

// Static styles give the same picture at any time; every other style of the range moves.
TEST_F(Styles11To32Strip, OnlyTheStaticStylesIgnoreTime) {
  const int staticStyles[] = {15, 19, 21, 22, 23, 29};
  for (int style = 11; style <= 32; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    Scene s;
    s.style = style;
    // Most of the path, through a corner and past the next quarter point, so that the stars,
    // the corner decorations and Flame Tips' flames are all in view.
    s.stops = {{0.0f, 0.0f, -150.0f}, {float(kW), 1024.0f, 106.0f}};
    s.halfEdge = 200.0f;
    s.time = 0.37f;
    Frame early = render(s);
    s.time = 3.91f;
    Frame late = render(s);
    ASSERT_GT(*std::max_element(early.light.begin(), early.light.end()), 0.05f);
    bool isStatic = std::find(std::begin(staticStyles), std::end(staticStyles), style) != std::end(staticStyles);
    if (isStatic) {
      EXPECT_LT(maxDifference(early, late), 1e-5f);
    } else {
      EXPECT_GT(maxDifference(early, late), 0.02f);
    }
  }
}

// Lightning's bolts hold their course through a strike interval: before t = 1/14 no bolt has
// struck again, at t = 0.13 the first bolt (8 strikes per time unit) has.
TEST_F(Styles11To32Strip, LightningHoldsBetweenStrikesAndJumpsAtTheNext) {
  Scene s;
  s.style = 31;
  s.time = 0.01f;
  Frame first = render(s);
  s.time = 0.065f;
  Frame held = render(s);
  s.time = 0.13f;
  Frame struck = render(s);
  EXPECT_EQ(maxDifference(first, held), 0.0f);
  EXPECT_GT(maxDifference(first, struck), 0.05f);
}

// Indices 25 and 28 run the same marble; Rainbow Neon ignores both colours and the rainbow rule;
// every index outside 0 to 31 draws Laser Pulse.
TEST_F(Styles11To32Strip, SharedFunctionsAndTheDispatcherFallback) {
  Scene s;
  s.time = 1.7f;
  auto withStyle = [&](int style) {
    Scene copy = s;
    copy.style = style;
    return render(copy);
  };
  EXPECT_EQ(maxDifference(withStyle(25), withStyle(28)), 0.0f);

  Frame rainbow = withStyle(30);
  Scene other = s;
  other.style = 30;
  other.colorA = {0.0f, 0.1f, 1.0f};
  other.colorB = {1.0f, 1.0f, 0.0f};
  EXPECT_EQ(maxDifference(rainbow, render(other)), 0.0f);
  other.rainbow = 1;
  EXPECT_EQ(maxDifference(rainbow, render(other)), 0.0f);

  Frame laser = withStyle(32);
  for (int style : {33, 40, -1, 1000}) {
    SCOPED_TRACE("uStyle " + std::to_string(style));
    EXPECT_EQ(maxDifference(laser, withStyle(style)), 0.0f);
  }
  EXPECT_GT(maxDifference(laser, withStyle(31)), 0.05f);
}

// Laser Pulse's tails trail on the side of smaller u whichever way the pulses travel.
TEST_F(Styles11To32Strip, LaserPulseTailsLieOnTheSmallerUSideInBothDirections) {
  for (float dir : {1.0f, -1.0f}) {
    for (float time : {0.0f, 0.9f}) {
      SCOPED_TRACE("dir " + std::to_string(dir) + " t " + std::to_string(time));
      Scene s;
      s.style = 32;
      s.dir = dir;
      s.time = time;
      s.rnd = 0.0f;
      // Four pulses a quarter path apart: exactly one head lies in the middle half of the strip.
      s.pathLength = 4.0f * 512.0f;
      s.stops = {{0.0f, 0.0f, 200.0f}, {float(kW), 1024.0f, 200.0f}};
      Frame f = render(s);
      float head = -1.0f;
      for (int i = 0; i < 4; ++i) {
        float pos = cpu::fract(0.18f * time * dir + 0.25f * float(i)) * s.pathLength;
        if (pos >= 256.0f && pos < 768.0f) head = pos;
      }
      ASSERT_GE(head, 0.0f);
      int row = 0;
      for (int y = 0; y < kH; ++y) {
        if (std::fabs(bAt(s, y) - 0.15f) < std::fabs(bAt(s, row) - 0.15f)) row = y;
      }
      for (float distance : {2.0f, 5.0f}) {
        int behind = int((head - distance * s.thickness) / 4.0f);
        int ahead = int((head + distance * s.thickness) / 4.0f);
        EXPECT_GT(f.r(behind, row), 1.5f * f.r(ahead, row)) << distance << " thicknesses";
      }
    }
  }
}

// The corner decorations depend on the distances from the corner and from the edge middle only,
// so they mirror about both. (u stays inside one flicker step of Flame Tips, whose flame height
// changes from step to step along the path.)
TEST_F(Styles11To32Strip, CornerDecorationsMirrorAboutCornersAndEdgeMiddles) {
  const float hl = 400.0f;
  struct Layout {
    const char* name;
    std::vector<Stop> stops;
  };
  const Layout layouts[] = {
      {"corner", {{0.0f, 236.0f, -200.0f}, {float(kW), 364.0f, 200.0f}}},
      {"edge middle",
       {{0.0f, 236.0f, 200.0f}, {float(kW) / 2.0f, 300.0f, hl}, {float(kW), 364.0f, 200.0f}}},
  };
  for (int style : {19, 20, 21}) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE("style " + std::to_string(style) + " about the " + layout.name);
      Scene s;
      s.style = style;
      s.time = 1.3f;
      s.halfEdge = hl;
      s.stops = layout.stops;
      Frame f = render(s);
      float worst = 0.0f;
      float lit = 0.0f;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW / 2; ++x) {
          lit = std::max(lit, f.occ(x, y));
          worst = std::max(worst, std::fabs(f.occ(x, y) - f.occ(kW - 1 - x, y)));
          for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::fabs(f.channel(x, y, c) - f.channel(kW - 1 - x, y, c)));
          }
        }
      }
      EXPECT_GT(lit, 0.5f);
      EXPECT_LT(worst, 2e-3f);
    }
  }
}

}  // namespace
