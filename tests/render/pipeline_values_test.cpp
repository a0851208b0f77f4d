// The whole pipeline against values computed here from the style formulas. On the top edge of a
// "Full Frame" slice with sharp corners, a pixel (x, y) away from the corners lies at path position
// outline distance -(y + 0.5), with outward normal (0, -1); the path length is 2 W + 2 H = 800.
// Along the path, u is interpolated over the mesh triangles between the corner at (0, 0) (u = 72,
// the path starts at the middle of the left edge) and the edge middle (128, 0) (u = 200); inside
// the triangle (0, 0), (128, 0), (128, E), E the inner reach, u = 72 + x exactly.
// A wrong u, b, T, edge0, anti-aliasing width, fade or blend shows up in these comparisons.
#include <algorithm>
#include <cmath>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
  Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
};

double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}
double lineAt(double b, double pos, double hw, double aa) { return 1.0 - smoothstep(hw - aa, hw + aa, std::fabs(b - pos)); }
double cover(double b, double a0, double a1, double aa) {
  return smoothstep(a0 - aa, a0 + aa, b) * (1.0 - smoothstep(a1 - aa, a1 + aa, b));
}
double glow(double d, double r) { return std::exp(-std::max(d, 0.0) / std::max(r, 0.001)); }
double distB(double b, double T, double b0, double b1) { return std::fabs(b - std::clamp(b, b0, b1)) * T; }
double fract(double x) { return x - std::floor(x); }

// The bevel of the top edge (normal (0, -1)).
Rgb metal(double b, Rgb base, double b0, double b1, double shine) {
  const double pi = 3.14159265;
  const double tb = std::clamp((b - b0) / std::max(b1 - b0, 0.001), 0.0, 1.0);
  const double slope = std::cos(pi * tb);
  double n[3] = {0.0, -slope * 1.3, 1.0};
  const double nl = std::sqrt(n[1] * n[1] + 1.0);
  n[1] /= nl;
  n[2] /= nl;
  const double ll = std::sqrt(0.45 * 0.45 + 0.7 * 0.7 + 0.6 * 0.6);
  const double L[3] = {-0.45 / ll, -0.7 / ll, 0.6 / ll};
  const double diff = std::max(n[0] * L[0] + n[1] * L[1] + n[2] * L[2], 0.0);
  double hv[3] = {L[0], L[1], L[2] + 1.0};
  const double hl = std::sqrt(hv[0] * hv[0] + hv[1] * hv[1] + hv[2] * hv[2]);
  const double specular = std::pow(std::max((n[0] * hv[0] + n[1] * hv[1] + n[2] * hv[2]) / hl, 0.0), 30.0);
  const double streak = 0.5 + 0.5 * std::sin(tb * 9.0 + n[0] * 3.0 - n[1] * 2.0);
  return base * (0.22 + 0.9 * diff + 0.18 * streak) + Rgb{specular * shine, specular * shine, specular * shine};
}

// What the shader's main does around a style result over opaque black, brightness and opacity 1.
struct Expected {
  Rgb light;
  double occlusion = 0;
};

struct Pixel {
  double b;
  double aa;
  double fade;
  double u;
};

Pixel topEdgePixel(int x, int y, float thickness, float innerExtent) {
  const double T = thickness;
  const double v = -(y + 0.5);
  const double b = -v / T;
  const double fade = 1.0 - smoothstep(0.75, 1.0, -v / std::max<double>(innerExtent, 1.0));
  return {b, 0.75 / T, fade, 72.0 + x + 0.5};
}

Expected iceNeon(const Pixel& p, double T) {
  const Rgb A{0.22, 0.66, 1.0};
  const Rgb B{0.78, 0.95, 1.0};
  const double t1 = lineAt(p.b, 0.22, 0.17, p.aa);
  const double t2 = lineAt(p.b, 0.72, 0.07, p.aa);
  const double core1 = lineAt(p.b, 0.22, 0.06, p.aa);
  const double g = glow(distB(p.b, T, 0.05, 0.8), 0.9 * T);
  return {A * (0.75 * t1 + 0.9 * t2) + B * (0.7 * core1) + A * (0.55 * g), 0.5 * (t1 + t2)};
}

Expected goldZigzag(const Pixel& p, double T) {
  const Rgb A{0.95, 0.85, 0.25};
  const Rgb B{0.55, 0.42, 0.05};
  const double P = 800.0;
  const double n = std::max(1.0, std::floor(P / std::max(1.1 * T, 1.0) + 0.5));
  const double x = p.u / P * n;
  const double z1 = std::fabs(fract(x) * 2.0 - 1.0);
  const double z2 = std::fabs(fract(x + 0.5) * 2.0 - 1.0);
  double m = std::max(lineAt(p.b, 0.12 + 0.76 * z1, 0.09, 2.0 * p.aa), lineAt(p.b, 0.12 + 0.76 * z2, 0.09, 2.0 * p.aa));
  m = std::max({m, lineAt(p.b, 0.06, 0.05, p.aa), lineAt(p.b, 0.94, 0.05, p.aa)});
  const double w = 0.75 + 0.25 * std::sin(x * 6.2831);
  const Rgb base = B * (1.0 - w) + A * w;
  const Rgb col = metal(p.b, base, 0.0, 1.0, 0.6) * m;
  const double g = glow(distB(p.b, T, 0.0, 1.0), 0.5 * T);
  return {col + A * (0.15 * g), m};
}

class PipelineValues : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    h().set("Output", 2.0f);
    h().set("Thickness", 6.0f);
    h().set("Corners", 2.0f);
  }

  // Compares a block of top-edge pixels (x in [100, 156), all rows down to the mesh's reach and a
  // little beyond) against the formula; returns how many pixels carried light.
  template <typename Style>
  int compare(const Image& image, float T, float innerExtent, Style style, bool alongPath = false) {
    int lit = 0;
    for (int y = 0; y < static_cast<int>(innerExtent) + 3; ++y) {
      for (int x = alongPath ? 64 : 100; x < (alongPath ? 128 : 156); ++x) {
        if (alongPath && (y + 1.0) * 128.0 > x * static_cast<double>(innerExtent)) continue;
        const Pixel p = topEdgePixel(x, y, T, innerExtent);
        const Expected e = style(p, T);
        const double k = p.fade;
        const auto got = image.at(x, y);
        const double want[3] = {e.light.r * k, e.light.g * k, e.light.b * k};
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(got[c], want[c], 2e-3 + 1e-3 * want[c]) << "pixel " << x << "," << y << " channel " << c;
        }
        EXPECT_EQ(got[3], 1.0f);
        if (want[0] + want[1] + want[2] > 0.05) ++lit;
      }
    }
    return lit;
  }
};

TEST_F(PipelineValues, IceNeonOverBlackMatchesTheFormula) {
  const float T = 0.0085f * 6.0f * 144.0f;
  const float innerExtent = T + 2.7f * T;  // band plus inner reach, within 49 % of 144
  const Image image = h().frame();
  EXPECT_GT(compare(image, T, innerExtent, iceNeon), 500);
}

TEST_F(PipelineValues, GoldZigzagOverBlackMatchesTheFormula) {
  h().set("Style", 5.0f);
  const float T = 0.0075f * 6.0f * 144.0f;
  const float innerExtent = T + 1.5f * T;
  const Image image = h().frame();
  EXPECT_GT(compare(image, T, innerExtent, goldZigzag, true), 150);
}

// "Position" "Center" moves the band's outer boundary half a thickness outward (edge0 = T / 2).
TEST_F(PipelineValues, CentredBandShiftsByHalfAThickness) {
  h().set("Position", 1.0f);
  const float T = 0.0085f * 6.0f * 144.0f;
  const float innerExtent = T - 0.5f * T + 2.7f * T;
  const Image image = h().frame();
  int lit = 0;
  for (int y = 0; y < static_cast<int>(innerExtent); ++y) {
    Pixel p = topEdgePixel(128, y, T, innerExtent);
    p.b = (0.5 * T + (y + 0.5)) / T;
    const Expected e = iceNeon(p, T);
    EXPECT_NEAR(image.at(128, y)[1], e.light.g * p.fade, 2e-3 + 1e-3 * e.light.g) << y;
    if (e.light.g > 0.1) ++lit;
  }
  EXPECT_GT(lit, 5);
}

// Silver Bevel (a frame on frameBase): with "Brightness" 0 over a white picture only the occlusion
// remains, which has no noise in it: 1 - fade * cover(b, 0, 1) * (1 - smoothstep(0.65, 1.21, b)).
// With light, the colour stays within what the bounded grain allows.
TEST_F(PipelineValues, SilverBevelOcclusionAndColourMatchTheFormula) {
  h().set("Style", 22.0f);
  h().set("Thickness", 1.0f);
  const float T = 0.034f * 1.0f * 144.0f;
  const float innerExtent = T + 2.4f * T;
  const std::vector<std::uint8_t> white(256u * 144u * 4u, 255);
  host::InputTexture input(256, 144, white);
  h().set("Output", 0.0f);
  h().set("Brightness", 0.0f);
  const Image dark = h().frame(&input);
  h().set("Brightness", 1.0f);
  h().set("Output", 2.0f);
  const Image lit = h().frame();
  const Rgb A{0.78, 0.8, 0.85};
  const Rgb B{1.0, 1.0, 1.0};
  for (int y = 0; y < static_cast<int>(innerExtent) + 2; ++y) {
    for (int x = 100; x < 156; x += 5) {
      const Pixel p = topEdgePixel(x, y, T, innerExtent);
      const double occ = cover(p.b, 0.0, 1.0, p.aa) * (1.0 - smoothstep(1.0 - 0.35, 1.0 + 0.6 * 0.35, p.b));
      EXPECT_NEAR(dark.at(x, y)[0], 1.0 - p.fade * occ, 2e-3) << x << "," << y;
      // Light: metal * (0.85 + 0.3 n) with the grain n in [0, 0.875), plus lines and inner glow.
      const Rgb bevel = metal(p.b, A, 0.0, 1.0, 1.0);
      const double edge = lineAt(p.b, 0.03, 0.03, p.aa) + lineAt(p.b, 0.6, 0.03, p.aa);
      const double ig = glow((p.b - 1.0) * T, 0.6 * T) * (p.b >= 1.0 ? 1.0 : 0.0);
      const double lowR = (bevel.r * 0.85 + 0.25 * B.r * edge) * occ + 0.12 * A.r * ig;
      const double highR = (bevel.r * (0.85 + 0.3 * 0.875) + 0.25 * B.r * edge) * occ + 0.12 * A.r * ig;
      EXPECT_GE(lit.at(x, y)[0], lowR * p.fade - 2e-3) << x << "," << y;
      EXPECT_LE(lit.at(x, y)[0], highR * p.fade + 2e-3) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace fx::test
