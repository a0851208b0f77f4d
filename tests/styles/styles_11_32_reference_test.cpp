// Every style from 11 to 32 compared pixel by pixel with the same style computed on the CPU from
// its definition (styles_11_32_cpu_styles.h), on the hand-built strip of styles_11_32_strip.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/styles/styles_11_32_cpu_styles.h"
#include "tests/styles/styles_11_32_strip.h"

namespace {

namespace cpu = fx::test::cpu;
using fx::test::Frame;
using fx::test::kH;
using fx::test::kW;
using fx::test::Scene;

class Styles11To32Reference : public fx::test::StyleStripTest {
 protected:
  static cpu::Ctx contextAt(const Scene& s, int x, int y) {
    cpu::Ctx c{};
    c.u = uAt(s, x);
    c.P = s.pathLength;
    c.b = bAt(s, y);
    c.T = s.thickness;
    const fx::test::Stop& a = s.stops.front();
    const fx::test::Stop& e = s.stops.back();
    c.cd = a.cd + (e.cd - a.cd) * (float(x) + 0.5f - a.x) / (e.x - a.x);
    c.hl = s.halfEdge;
    c.t = s.time;
    c.dir = s.dir;
    c.rnd = s.rnd;
    c.aa = aaOf(s);
    c.det = 1.0f;
    c.glow = 1.0f;
    c.N = {0.0f, -1.0f};
    // Window position: origin at the bottom-left corner, pixel centres at half pixels.
    c.px = {float(x) + 0.5f, float(kH - 1 - y) + 0.5f};
    c.A = {s.colorA[0], s.colorA[1], s.colorA[2]};
    c.B = {s.colorB[0], s.colorB[1], s.colorB[2]};
    return c;
  }
};

// Hashes of float32 values are not continuous: where the GPU and the CPU round one product
// differently, a lattice value of the noise can jump, and with it a small patch of pixels (the
// domain-warped Lava and Marble show the most, about 2 % of the strip). A transcription fault
// changes whole rows or most of the strip, so the test asks for nine pixels in ten to agree within
// 0.2 %, nearly all within 1 %, and for no row to carry more than a few such patches.
TEST_F(Styles11To32Reference, EveryStyleMatchesItsCpuForm) {
  struct Variant {
    float dir;
    float halfEdge;
    bool cornerStylesOnly;
  };
  // Short edges in both directions; for the corner styles also a long edge, where the Ribbons are
  // 9 thicknesses long instead of 42 % of the half edge.
  const Variant variants[] = {{1.0f, 200.0f, false}, {-1.0f, 200.0f, false}, {1.0f, 1000.0f, true}};
  for (int style = 11; style <= 32; ++style) {
    for (const Variant& variant : variants) {
      if (variant.cornerStylesOnly && (style < 19 || style > 21)) continue;
      SCOPED_TRACE("style " + std::to_string(style) + " dir " + std::to_string(variant.dir) + " half edge " +
                   std::to_string(variant.halfEdge));
      Scene s;
      s.style = style;
      s.time = 1.37f;
      s.dir = variant.dir;
      s.rnd = 0.61f;
      // Through a corner and a quarter point, clear of the path's seam window.
      s.pathLength = 2000.0f;
      s.halfEdge = variant.halfEdge;
      s.stops = {{0.0f, 40.0f, -150.0f}, {float(kW), 1064.0f, 106.0f}};
      Frame f = render(s);
      int off = 0;
      int worstRow = 0;
      std::vector<float> errors;
      errors.reserve(size_t(kW) * kH);
      for (int y = 0; y < kH; ++y) {
        int offInRow = 0;
        for (int x = 0; x < kW; ++x) {
          cpu::Out expected = cpu::style(style, contextAt(s, x, y));
          const float want[4] = {std::max(expected.rgb.x, 0.0f), std::max(expected.rgb.y, 0.0f),
                                 std::max(expected.rgb.z, 0.0f), std::clamp(expected.a, 0.0f, 1.0f)};
          const float got[4] = {f.channel(x, y, 0), f.channel(x, y, 1), f.channel(x, y, 2), f.occ(x, y)};
          float error = 0.0f;
          for (int c = 0; c < 4; ++c) error = std::max(error, std::fabs(got[c] - want[c]) / std::max(1.0f, want[c]));
          errors.push_back(error);
          if (error > 0.01f) ++offInRow;
        }
        off += offInRow;
        worstRow = std::max(worstRow, offInRow);
      }
      auto percentile90 = errors.begin() + std::ptrdiff_t(errors.size() * 90 / 100);
      std::nth_element(errors.begin(), percentile90, errors.end());
      EXPECT_LT(*percentile90, 2e-3f) << "90th percentile of the relative error";
      auto percentile99 = errors.begin() + std::ptrdiff_t(errors.size() * 99 / 100);
      std::nth_element(errors.begin(), percentile99, errors.end());
      EXPECT_LT(*percentile99, 0.01f) << "99th percentile of the relative error";
      // A wrong term across the band shows up along whole rows; hash jumps stay local.
      EXPECT_LE(worstRow, kW * 15 / 100) << "pixels off by more than 1 % in one row";
      EXPECT_LE(off, kW * kH * 3 / 100) << "pixels off by more than 1 %";
    }
  }
}

}  // namespace
