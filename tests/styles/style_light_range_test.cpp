// Each style's light range in the style table: its mesh is drawn only between those band
// coordinates (widened by the antialiasing margin the mesh adds), so beyond them the fragment main,
// computed on the CPU from its definition, must leave every pixel as it was at every setting: the
// largest "Brightness", "Glow" and "Pattern Size" and the smallest, Rainbow, both directions, the
// seam at the path's end, corners and edge middles, and while the slices draw in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "render/animation.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"
#include "tests/styles/style_cpu_forms.h"

namespace fx {
namespace {

namespace cpu = fx::test::cpu;

// Below half a step of an 8-bit channel nothing changes on screen.
constexpr float kDark = 0.5f / 255.0f;

struct Limits {
  float from;  // band coordinates, the antialiasing margin included
  float to;
  float T;
};

// The light range the mesh is cut at, for a triangle whose v changes by `gradient` per pixel.
Limits drawnLimits(int style, float patternSize, bool drawIn, float gradient) {
  BandSettings settings;
  settings.outputHeight = 1080;
  settings.patternSize = patternSize;
  const BandGeometry band = computeBandGeometry(settings, bandStyleOf(stylePresets[static_cast<size_t>(style)], drawIn));
  const float margin = antialiasingMargin(gradient) / band.thickness;
  return {band.lightFrom - margin, band.lightTo + margin, band.thickness};
}

bool leavesThePixel(const cpu::Shaded& s) {
  return s.discarded || (s.alpha < kDark && s.occlusion < kDark && s.rgb.x < kDark && s.rgb.y < kDark && s.rgb.z < kDark);
}

// Settings, times and places along the path tried at each band coordinate.
constexpr int kSamples = 600;

class StyleLightRange : public ::testing::TestWithParam<int> {};

TEST_P(StyleLightRange, NothingShowsBeyondIt) {
  const int style = GetParam();
  const StylePreset& preset = stylePresets[static_cast<size_t>(style)];
  int checked = 0;
  int lit = 0;
  std::string first;
  for (const float patternSize : {0.25f, 1.0f, 4.0f}) {
    for (const bool drawIn : {false, true}) {
      for (const float gradient : {1.0f, 2.5f}) {
        const Limits limits = drawnLimits(style, patternSize, drawIn, gradient);
        cpu::Uniforms g;
        g.style = style;
        g.T = limits.T;
        g.detail = patternSize;
        g.bright = 3.0f;
        g.A = {preset.colorA[0], preset.colorA[1], preset.colorA[2]};
        g.B = {1.0f, 1.0f, 1.0f};
        const float fwidthB = std::sqrt(2.0f) * gradient / limits.T;
        for (const float beyond : {0.0f, 0.02f, 0.3f, 1.5f}) {
          for (const float b : {limits.from - beyond, limits.to + beyond}) {
            if (!std::isfinite(b)) continue;
            for (int k = 0; k < kSamples; ++k) {
              g.time = 0.37f * static_cast<float>(k * k) + 0.05f;
              g.dir = k % 2 == 0 ? 1.0f : -1.0f;
              g.glow = k % 3 == 0 ? 3.0f : (k % 3 == 1 ? 1.0f : 0.05f);
              g.rainbow = k % 5 == 0 ? 1 : 0;
              cpu::SliceData sd;
              sd.P = k % 4 == 0 ? 400.0f : 2400.0f;
              sd.rnd = static_cast<float>(k % 16) / 16.0f;
              sd.drawIn = drawIn ? 0.05f + 0.9f * static_cast<float>(k % 7) / 7.0f : 1.0f;
              cpu::Varyings in;
              // Along the whole path, the seam window at its end included.
              in.u = std::fmod(static_cast<float>(k) * 0.13f * sd.P + 1.7f, sd.P);
              if (drawIn) in.u = sd.drawIn * sd.P - 0.25f * static_cast<float>(k % 4) * limits.T;
              in.v = -b * limits.T;
              in.hl = k % 2 == 0 ? 150.0f : 600.0f;
              // Corners, edge middles, quarter points and in between.
              const float spread = std::fmod(1.37f * static_cast<float>(k), in.hl);
              const float cds[] = {0.0f, -0.5f * in.hl, in.hl, spread, -spread};
              in.cd = cds[k % 5];
              const float angle = 0.7f * static_cast<float>(k);
              in.N = {std::cos(angle), std::sin(angle)};
              const cpu::Shaded s = cpu::shade(g, sd, in, {13.0f * static_cast<float>(k), 7.0f * static_cast<float>(k)}, fwidthB);
              ++checked;
              if (!leavesThePixel(s)) {
                if (lit++ == 0) {
                  first = "b " + std::to_string(b) + " pattern size " + std::to_string(patternSize) + " draw-in " +
                          std::to_string(drawIn) + " u " + std::to_string(in.u) + " cd " + std::to_string(in.cd) +
                          ": alpha " + std::to_string(s.alpha) + " occlusion " + std::to_string(s.occlusion);
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 10000);
  EXPECT_EQ(lit, 0) << preset.name << ", first at " << first;
}

// The styles whose mesh is cut: the others light all of it.
std::vector<int> stylesWithALightRange() {
  std::vector<int> styles;
  for (int style = 0; style < static_cast<int>(kStyleCount); ++style) {
    const StylePreset& preset = stylePresets[static_cast<size_t>(style)];
    if (preset.lightFrom != -kLightEverywhere || preset.lightTo != kLightEverywhere) styles.push_back(style);
  }
  return styles;
}

INSTANTIATE_TEST_SUITE_P(CutStyles, StyleLightRange, ::testing::ValuesIn(stylesWithALightRange()),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace fx
