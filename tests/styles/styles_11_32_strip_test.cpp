// Styles 11 to 32 drawn by the real style program on a straight strip of border (see
// styles_11_32_strip.h): the properties that catch transcription faults (time dependence, which
// side a tail lies on, mirror symmetry, occlusion profiles) and CPU values of the noise-free styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/styles/styles_11_32_strip.h"

namespace {

using fx::test::Frame;
using fx::test::kH;
using fx::test::kW;
using fx::test::maxDifference;
using fx::test::Scene;
using fx::test::Stop;

// --- CPU forms of the shared building blocks, written from their definitions ---

float smoothstepf(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float coverf(float b, float a0, float a1, float aa) {
  return smoothstepf(a0 - aa, a0 + aa, b) * (1.0f - smoothstepf(a1 - aa, a1 + aa, b));
}
float lineAtf(float b, float pos, float hw, float aa) {
  return 1.0f - smoothstepf(hw - aa, hw + aa, std::fabs(b - pos));
}
float glowf(float d, float r) { return std::exp(-std::max(d, 0.0f) / std::max(r, 0.001f)); }
float distBf(float b, float b0, float b1, float T) { return std::fabs(b - std::clamp(b, b0, b1)) * T; }
float wrapDf(float x, float P) {
  float y = x + 0.5f * P;
  return y - P * std::floor(y / P) - 0.5f * P;
}
float fractf(float x) { return x - std::floor(x); }
float frameOcclusion(float b, float aa, float soft) {
  return coverf(b, 0.0f, 1.0f, aa) * (1.0f - smoothstepf(1.0f - soft, 1.0f + 0.6f * soft, b));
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
      {11, [](float b, float aa) { return 0.9f * coverf(b, 0.0f, 0.3f, aa); }},
      {12, [](float b, float aa) { return coverf(b, 0.0f, 1.0f, aa); }},
      {13, [](float b, float aa) { return 0.8f * coverf(b, 0.0f, 0.3f, aa); }},
      {14, frame(0.35f)},
      {15, [](float b, float aa) {
         float tv = std::clamp(b / 1.6f, 0.0f, 1.0f);
         return 0.95f * (1.0f - smoothstepf(0.0f, 1.0f, tv)) * smoothstepf(-aa, aa, b);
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
      {29, [](float b, float aa) { return 0.9f * coverf(b, 0.0f, 0.35f, aa); }},
      {30, [](float b, float aa) { return 0.6f * lineAtf(b, 0.35f, 0.3f, aa); }},
      {32, [](float b, float aa) {
         return 0.6f * (lineAtf(b, 0.15f, 0.045f, aa) + lineAtf(b, 0.85f, 0.045f, aa));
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
        float pos = fractf(0.18f * time * dir + 0.25f * float(i)) * s.pathLength;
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

// The styles without noise, computed here from their definitions and compared pixel by pixel.
TEST_F(Styles11To32Strip, NoiseFreeStylesMatchValuesComputedOnTheCpu) {
  using Rgb = std::array<float, 3>;
  using Style = std::function<Rgb(const Scene&, float u, float b, float aa)>;
  auto mix3 = [](const Rgb& a, const Rgb& c, float k) {
    return Rgb{a[0] + (c[0] - a[0]) * k, a[1] + (c[1] - a[1]) * k, a[2] + (c[2] - a[2]) * k};
  };
  auto sum = [](std::initializer_list<std::pair<float, Rgb>> terms) {
    Rgb out{0.0f, 0.0f, 0.0f};
    for (const auto& [k, c] : terms) {
      for (int i = 0; i < 3; ++i) out[size_t(i)] += k * c[size_t(i)];
    }
    return out;
  };
  struct Case {
    int style;
    Style rgb;
  };
  const Case cases[] = {
      {13,
       [&](const Scene& s, float, float b, float aa) {
         float m = coverf(b, 0.0f, 0.3f, aa);
         float g = glowf(distBf(b, 0.0f, 0.3f, s.thickness), 1.6f * s.thickness);
         float pulse = 0.85f + 0.15f * std::sin(2.0f * s.time + 6.0f * s.rnd);
         return sum({{0.9f * m, s.colorA}, {0.35f * lineAtf(b, 0.15f, 0.04f, aa), s.colorB}, {0.7f * g * pulse, s.colorA}});
       }},
      {15,
       [&](const Scene& s, float, float b, float aa) {
         float tv = std::clamp(b / 1.6f, 0.0f, 1.0f);
         float cov = (1.0f - smoothstepf(0.0f, 1.0f, tv)) * smoothstepf(-aa, aa, b);
         Rgb col = mix3(s.colorB, s.colorA, smoothstepf(0.0f, 0.25f, tv));
         return sum({{cov, col}, {0.6f * lineAtf(b, 0.02f, 0.02f, aa), s.colorB}});
       }},
      {29,
       [&](const Scene& s, float, float b, float aa) {
         float T = s.thickness;
         float inner = b >= 0.35f ? glowf((b - 0.35f) * T, 4.5f * T) : 0.0f;
         float outer = b <= 0.0f ? glowf(-b * T, 2.0f * T) : 0.0f;
         return sum({{1.1f * coverf(b, 0.0f, 0.35f, aa), s.colorA},
                     {0.9f * lineAtf(b, 0.12f, 0.08f, aa), s.colorB},
                     {0.75f * inner + 0.6f * outer, s.colorA}});
       }},
      {30,
       [&](const Scene& s, float u, float b, float aa) {
         float h = fractf(u / s.pathLength - 0.15f * s.time * s.dir);
         Rgb col;
         const float offsets[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
         for (int i = 0; i < 3; ++i) {
           float k = std::fabs(fractf(h + offsets[i]) * 6.0f - 3.0f);
           col[size_t(i)] = 1.0f + (std::clamp(k - 1.0f, 0.0f, 1.0f) - 1.0f) * 0.85f;
         }
         float g = glowf(distBf(b, 0.05f, 0.65f, s.thickness), s.thickness);
         return sum({{0.8f * lineAtf(b, 0.35f, 0.3f, aa) + 0.55f * g, col},
                     {0.45f * lineAtf(b, 0.35f, 0.09f, aa), Rgb{1.0f, 1.0f, 1.0f}}});
       }},
      {32,
       [&](const Scene& s, float u, float b, float aa) {
         float T = s.thickness;
         float lines = lineAtf(b, 0.15f, 0.045f, aa) + lineAtf(b, 0.85f, 0.045f, aa);
         float pulses = 0.0f;
         for (int i = 0; i < 4; ++i) {
           float pos = fractf(0.18f * s.time * s.dir + 0.25f * float(i) + s.rnd) * s.pathLength;
           float du = wrapDf(u - pos, s.pathLength);
           float tail = (du >= -40.0f * T && du <= 0.0f) ? std::exp(-std::max(-du, 0.0f) / (12.0f * T)) : 0.0f;
           pulses += tail + std::exp(-std::fabs(du) / (0.8f * T));
         }
         float g = glowf(distBf(b, 0.1f, 0.9f, T), 0.6f * T);
         return sum({{lines * (0.35f + pulses), s.colorA}, {0.4f * lines * pulses, s.colorB}, {0.3f * g * (0.5f + pulses), s.colorA}});
       }},
  };
  for (const Case& c : cases) {
    for (float dir : {1.0f, -1.0f}) {
      SCOPED_TRACE("style " + std::to_string(c.style) + " dir " + std::to_string(dir));
      Scene s;
      s.style = c.style;
      s.time = 2.6f;
      s.dir = dir;
      // Keep clear of the seam window at the end of the path, which this comparison leaves out.
      s.pathLength = 1500.0f;
      Frame f = render(s);
      float worst = 0.0f;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          Rgb expected = c.rgb(s, uAt(s, x), bAt(s, y), aaOf(s));
          for (int ch = 0; ch < 3; ++ch) {
            float e = std::max(expected[size_t(ch)], 0.0f);
            worst = std::max(worst, std::fabs(f.channel(x, y, ch) - e) / std::max(1.0f, e));
          }
        }
      }
      EXPECT_LT(worst, 2e-3f);
    }
  }
}

}  // namespace
