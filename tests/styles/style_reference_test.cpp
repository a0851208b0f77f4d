// Every style, and the fragment main around it, drawn by the all-styles program and by the style's
// general and specialised programs (rainbow colours, draw-in, the seam blend on and off), compared
// pixel by pixel with the same program computed on the CPU from its definition
// (style_cpu_forms.h), on the hand-built strip of style_strip.h, over a table of conditions: "Pattern Size" and "Glow" small and large, normals in several directions, both
// directions of travel, Rainbow on and off, a thick band at one pixel per pixel of path for the
// small features, the seam at the path's end, and the envelope and draw-in values at and around
// their thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/styles/style_cpu_forms.h"
#include "tests/styles/style_strip.h"

namespace {

namespace cpu = fx::test::cpu;
using fx::test::Frame;
using fx::test::kW;
using fx::test::PixelInputs;
using fx::test::Program;
using fx::test::Scene;
using fx::test::StyleStrip;

// How close a pixel must be. The GPU and the CPU both compute in float32 and agree to a few units
// in the last place (kAbsolute, kRelative), except where the program's float32 arithmetic is
// chaotic or discontinuous. For a pixel that does not agree that closely, the test looks for an
// explanation of these kinds, and fails on any pixel it finds none for:
//
// - hash12 and hash32 end in fract() of products near 20000, where one unit in the last place is
//   0.002. llvmpipe evaluates their dot products in another order (and fused) than plain C++
//   does, so its hashes land up to about 0.01 away from the CPU's, now and then on the other side
//   of a whole number (0.999 instead of 0), and every noise, glitter and glitch value inherits
//   that. So the CPU forms are evaluated again with the hashes moved by up to kHashError (all of
//   them together, then each alone, their effects added up; values within kHashError of a wrap
//   moved across it): the pixel may be off by as much as that moves it, and no more. Pixels whose
//   value depends on no hash get no such slack.
// - The compiler may fold a constant factor of a hash argument into the hash's own factor (Glitch
//   Pixel's palette hash of 1.7 * cell), which makes an unrelated hash: the CPU forms can do the
//   same (cpu::foldedFactors).
// - floor() and hard steps (glitch and flicker cells along u, glitter cells in window pixels,
//   the laser's tail cut, the hooks' and flames' cut at the band's edge) jump where the
//   rasteriser's interpolated u or v, or a division on the GPU, rounds to the other side: the CPU
//   forms are evaluated with u, v and the window position moved by kInputNudge pixels.
//
// hash11 is exact on both sides, and the slices' random numbers are sixteenths so that the
// products that feed hashes with them (7, 9 and 13 times rnd) are exact as well. A wrong constant,
// sign, operand or parameter moves whole areas beyond any of these slacks, and even a rim a pixel
// or two wide spans hundreds of pixels on the thick strip.
constexpr float kAbsolute = 2e-4f;
constexpr float kRelative = 2e-4f;
constexpr float kHashError = 0.0125f;
constexpr float kInputNudge = 2e-3f;
constexpr int kEnoughToFail = 50;

using Values = std::array<float, 5>;  // r, g, b, alpha, occlusion

Values cpuValues(const Scene& s, const PixelInputs& in) {
  const cpu::Shaded r = cpu::shade(s.uniforms, s.slice, in.varyings, in.px, in.fwidthB);
  return {r.rgb.x, r.rgb.y, r.rgb.z, r.alpha, r.occlusion};
}

Values gpuValues(const Frame& f, int x, int y) {
  return {f.channel(x, y, 0), f.channel(x, y, 1), f.channel(x, y, 2), f.channel(x, y, 3), f.occ(x, y)};
}

// One way of evaluating the CPU forms at a pixel.
struct Variant {
  PixelInputs in;
  bool foldedFactors = false;
};

Values cpuValues(const Scene& s, const Variant& v) {
  cpu::foldedFactors = v.foldedFactors;
  const Values values = cpuValues(s, v.in);
  cpu::foldedFactors = false;
  return values;
}

// Per channel, how far the CPU value moves when the hashes move by up to the GPU's error: all of
// them at once (call < 0), or only one. The shifts are sampled across the error, and the largest
// step between neighbouring samples is added, since a value between two samples may lie beyond
// both (glitter twinkles at 50 radians per unit of hash, and switches on at a threshold).
Values hashSlack(const Scene& s, const Variant& v, const Values& nominal, int call) {
  Values reach{};
  Values step{};
  auto move = [&](const cpu::HashNudge& nudge) {
    cpu::hashNudge = nudge;
    const Values moved = cpuValues(s, v);
    cpu::hashNudge = {};
    for (size_t c = 0; c < reach.size(); ++c) reach[c] = std::max(reach[c], std::fabs(moved[c] - nominal[c]));
    return moved;
  };
  for (float sign : {1.0f, -1.0f}) {
    Values previous = nominal;
    for (float part : {0.25f, 0.5f, 0.75f, 1.0f}) {
      const Values moved = move({call, sign * part * kHashError, false, 0});
      for (size_t c = 0; c < step.size(); ++c) step[c] = std::max(step[c], std::fabs(moved[c] - previous[c]));
      previous = moved;
    }
  }
  move({call, kHashError, true, 0});
  Values slack{};
  for (size_t c = 0; c < slack.size(); ++c) slack[c] = reach[c] + step[c];
  return slack;
}

bool agrees(const Values& got, const Values& want, const Values& slack) {
  for (size_t c = 0; c < got.size(); ++c) {
    if (!(std::fabs(got[c] - want[c]) <= kAbsolute + kRelative * std::fabs(want[c]) + slack[c])) return false;
  }
  return true;
}

// The CPU forms at the pixel and at its nudged neighbours, with the hashes moved together and
// then one by one, as explained above.
bool explained(const Scene& s, const PixelInputs& nominal, const Values& got) {
  std::vector<Variant> variants(8, Variant{nominal});
  variants[1].foldedFactors = true;
  variants[2].in.varyings.u += kInputNudge;
  variants[3].in.varyings.u -= kInputNudge;
  variants[4].in.varyings.v += kInputNudge;
  variants[5].in.varyings.v -= kInputNudge;
  variants[6].in.px = {nominal.px.x + kInputNudge, nominal.px.y + kInputNudge};
  variants[7].in.px = {nominal.px.x - kInputNudge, nominal.px.y - kInputNudge};
  std::vector<Values> wants;
  for (const Variant& v : variants) {
    wants.push_back(cpuValues(s, v));
    if (agrees(got, wants.back(), hashSlack(s, v, wants.back(), -1))) return true;
  }
  // Hashes that err in different directions: the sum of what each can move on its own.
  for (size_t i = 0; i < variants.size(); ++i) {
    cpu::hashNudge = {};
    cpuValues(s, variants[i]);
    const int calls = cpu::hashNudge.calls;
    Values slack{};
    for (int call = 0; call < calls; ++call) {
      const Values one = hashSlack(s, variants[i], wants[i], call);
      for (size_t c = 0; c < slack.size(); ++c) slack[c] += one[c];
    }
    if (agrees(got, wants[i], slack)) return true;
  }
  return false;
}

struct Comparison {
  int lit = 0;          // pixels with any light or occlusion
  int unexplained = 0;  // pixels no variant of the CPU form agrees with
  std::string first;
};

Comparison compare(const Scene& s, const Frame& f) {
  Comparison result;
  const Values none{};
  for (int y = 0; y < s.rows; ++y) {
    for (int x = 0; x < kW; ++x) {
      const PixelInputs in = StyleStrip::inputsAt(s, x, y);
      const Values got = gpuValues(f, x, y);
      const Values want = cpuValues(s, in);
      if (std::max({want[0], want[1], want[2], want[4]}) > 1e-4f) ++result.lit;
      if (agrees(got, want, none) || explained(s, in, got)) continue;
      // A wrong program disagrees nearly everywhere; explaining every pixel of it would take long.
      if (result.unexplained == kEnoughToFail) return result;
      if (result.unexplained++ == 0) {
        std::ostringstream text;
        text << "pixel " << x << "," << y << " (u " << in.varyings.u << ", v " << in.varyings.v << "): GPU";
        for (float g : got) text << " " << g;
        text << ", CPU";
        for (float w : want) text << " " << w;
        result.first = text.str();
      }
    }
  }
  return result;
}

// --- the conditions ---

// u about 5 pixels per pixel, through a corner and a quarter point into the seam window.
Scene baseScene() {
  Scene s;
  s.uniforms.time = 1.37f;
  s.uniforms.T = 16.0f;
  s.slice.P = 2000.0f;
  s.slice.rnd = 0.3125f;
  s.rows = 64;
  s.bTop = -1.5f;
  s.bBottom = 2.5f;
  s.halfEdge = 200.0f;
  s.stops = {{0.0f, 700.0f, -150.0f}, {float(kW), 2000.0f, 106.0f}};
  return s;
}

// The smallest "Pattern Size" and "Glow", a slanted normal, counter-clockwise, rainbow colours,
// through a corner, a quarter point and an edge middle.
Scene fineScene() {
  Scene s;
  s.uniforms.time = 4.81f;
  s.uniforms.dir = -1.0f;
  s.uniforms.T = 12.0f;
  s.uniforms.detail = 0.25f;
  s.uniforms.glow = 0.2f;
  s.uniforms.rainbow = 1;
  s.uniforms.A = {0.3f, 0.95f, 0.5f};
  s.uniforms.B = {1.0f, 0.2f, 0.7f};
  s.slice.P = 3000.0f;
  s.slice.rnd = 0.8125f;
  s.normal = {0.6f, -0.8f};
  s.rows = 64;
  s.bTop = -1.0f;
  s.bBottom = 2.0f;
  s.halfEdge = 400.0f;
  s.stops = {{0.0f, 300.0f, -150.0f}, {float(kW), 700.0f, 450.0f}};
  return s;
}

// The largest "Pattern Size" and "Glow", a normal pointing right and not of unit length, an
// envelope, brightness, opacity, a band moved by "Position" and mesh extents that fade the far
// glows out on both sides; through an edge middle and the seam window.
Scene coarseScene() {
  Scene s;
  s.uniforms.time = 0.2f;
  s.uniforms.T = 20.0f;
  s.uniforms.detail = 4.0f;
  s.uniforms.glow = 3.0f;
  s.uniforms.bright = 1.6f;
  s.uniforms.opacity = 0.7f;
  s.uniforms.edge0 = 7.0f;
  s.uniforms.A = {0.15f, 0.85f, 0.4f};
  s.uniforms.B = {1.0f, 0.9f, 0.3f};
  s.slice.P = 1500.0f;
  s.slice.rnd = 0.0625f;
  s.slice.envelope = 0.8f;
  s.slice.inner = 110.0f;
  s.slice.outer = 50.0f;
  s.normal = {2.5f, 0.0f};
  s.rows = 96;
  s.bTop = -4.0f;
  s.bBottom = 8.0f;
  s.halfEdge = 150.0f;
  s.stops = {{0.0f, 1000.0f, 30.0f}, {float(kW), 1500.0f, 280.0f}};
  return s;
}

// A thick band drawn at one pixel of path per pixel and one pixel of band per row, around a
// corner: hook rims and cuts, star points and flame tips span many pixels.
Scene thickScene() {
  Scene s;
  s.uniforms.time = 2.9f;
  s.uniforms.dir = -1.0f;
  s.uniforms.T = 48.0f;
  s.uniforms.glow = 0.6f;
  s.uniforms.A = {0.8f, 0.82f, 0.86f};
  s.uniforms.B = {1.0f, 0.5f, 0.2f};
  s.slice.P = 4000.0f;
  s.slice.rnd = 0.5625f;
  s.normal = {-0.8f, 0.6f};
  s.rows = 128;
  s.bTop = -0.4f;
  s.bBottom = -0.4f + 128.0f / 48.0f;
  s.halfEdge = 600.0f;
  s.stops = {{0.0f, 1000.0f, -128.0f}, {float(kW), 1256.0f, 128.0f}};
  return s;
}

// A path shorter than 48 thicknesses, whole in view: the seam window is a quarter of it, and the
// rainbow hue runs once around it.
Scene shortPathScene() {
  Scene s;
  s.uniforms.time = 7.3f;
  s.uniforms.T = 16.0f;
  s.uniforms.rainbow = 1;
  s.slice.P = 180.0f;
  s.slice.rnd = 0.1875f;
  s.normal = {0.28f, -0.96f};
  s.rows = 64;
  s.bTop = -1.5f;
  s.bBottom = 2.5f;
  s.halfEdge = 90.0f;
  s.stops = {{0.0f, 0.0f, 0.0f}, {float(kW), 180.0f, 180.0f}};
  return s;
}

struct Condition {
  const char* name;
  std::function<Scene()> scene;
  std::vector<int> styles;  // empty: every style
  bool drawsNothing = false;
};

std::vector<int> everyStyle() {
  std::vector<int> styles;
  for (int style = 0; style <= 32; ++style) styles.push_back(style);
  // Every index outside 0 to 31 draws Laser Pulse.
  for (int style : {33, 40, -1}) styles.push_back(style);
  return styles;
}

// The framework's thresholds act on any style; three of different kinds are enough.
const std::vector<int> kFrameworkStyles = {2, 18, 32};

template <typename Change>
std::function<Scene()> with(Scene (*base)(), Change change) {
  return [base, change]() {
    Scene s = base();
    change(s);
    return s;
  };
}

std::vector<Condition> conditions() {
  return {
      {"base", baseScene, everyStyle()},
      {"fine pattern, weak glow, slanted, counter-clockwise, rainbow", fineScene, everyStyle()},
      {"coarse pattern, strong glow, faded extents", coarseScene, everyStyle()},
      {"thick band", thickScene, everyStyle()},
      {"short path, rainbow", shortPathScene, everyStyle()},
      {"envelope at the threshold", with(baseScene, [](Scene& s) { s.slice.envelope = 0.002f; }),
       kFrameworkStyles, true},
      {"envelope just above the threshold", with(baseScene, [](Scene& s) { s.slice.envelope = 0.0021f; }),
       kFrameworkStyles},
      {"draw-in at its threshold", with(baseScene, [](Scene& s) { s.slice.drawIn = 0.999f; }), kFrameworkStyles},
      {"draw-in just below its threshold", with(baseScene, [](Scene& s) { s.slice.drawIn = 0.9989f; }),
       kFrameworkStyles},
      {"draw-in half way", with(baseScene, [](Scene& s) { s.slice.drawIn = 0.5f; }), kFrameworkStyles},
      {"draw-in at the head's threshold", with(shortPathScene, [](Scene& s) { s.slice.drawIn = 0.001f; }),
       kFrameworkStyles},
      {"draw-in just below the head's threshold",
       with(shortPathScene, [](Scene& s) { s.slice.drawIn = 0.0009f; }), kFrameworkStyles},
      {"draw-in at 0", with(shortPathScene, [](Scene& s) { s.slice.drawIn = 0.0f; }), kFrameworkStyles},
  };
}

class StyleReference : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    strip_ = StyleStrip::get(&error);
    ASSERT_NE(strip_, nullptr) << error;
  }
  StyleStrip* strip_ = nullptr;
};

void expectMatchesCpuForms(const Condition& condition, const Scene& s, const Frame& f) {
  const Comparison c = compare(s, f);
  EXPECT_EQ(c.unexplained, 0) << "(counting stops at " << kEnoughToFail << ") first: " << c.first;
  if (condition.drawsNothing) {
    EXPECT_EQ(c.lit, 0);
  } else {
    EXPECT_GE(c.lit, 20) << "too little of the strip is drawn to tell";
  }
}

float largestDifference(const Frame& a, const Frame& b) {
  if (a.light.size() != b.light.size() || a.occlusion.size() != b.occlusion.size()) return 1e30f;
  float worst = 0.0f;
  for (size_t i = 0; i < a.light.size(); ++i) worst = std::max(worst, std::fabs(a.light[i] - b.light[i]));
  for (size_t i = 0; i < a.occlusion.size(); ++i) worst = std::max(worst, std::fabs(a.occlusion[i] - b.occlusion[i]));
  return worst;
}

// The all-styles program for every index, and for each of the 33 styles its general program and its
// specialised program for the scene: the plugin draws with any of them, so all must be the
// formulas, and agree with each other within what an 8-bit output can show. The general program
// is drawn with uOutsideSeams both ways (the part of a mesh inside the seam windows, and the part
// outside them, which skips the seam blend), the specialised one with and without the seam blend.
TEST_F(StyleReference, EveryStyleAndTheMainAroundItMatchTheirCpuForms) {
  for (const Condition& condition : conditions()) {
    for (int style : condition.styles) {
      SCOPED_TRACE(std::string(condition.name) + ", uStyle " + std::to_string(style));
      Scene s = condition.scene();
      s.uniforms.style = style;
      const Frame all = strip_->render(s, Program::kAllStyles);
      expectMatchesCpuForms(condition, s, all);
      if (style < 0 || style >= int(fx::kStyleCount)) continue;
      for (int outsideSeams : {0, 1}) {
        SCOPED_TRACE(outsideSeams == 1 ? "outside the seam windows" : "with the seam windows");
        s.uniforms.outsideSeams = outsideSeams;
        const Frame general = strip_->render(s, Program::kGeneral);
        ASSERT_EQ(general.rows, s.rows) << "the style's general program did not build";
        expectMatchesCpuForms(condition, s, general);
        const Frame specialised = strip_->render(s, Program::kSpecialised);
        ASSERT_EQ(specialised.rows, s.rows) << "the style's specialised program did not build";
        EXPECT_LE(largestDifference(specialised, general), 1.0f / 255.0f);
        if (outsideSeams == 1) continue;
        expectMatchesCpuForms(condition, s, specialised);
        EXPECT_LE(largestDifference(specialised, all), 1.0f / 255.0f);
      }
    }
  }
}

}  // namespace
