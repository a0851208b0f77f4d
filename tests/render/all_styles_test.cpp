// Every option of "Style" through the built library: each draws a border around every slice of a
// grid and nothing far from it; the static ones stand still while the others move; and the
// options that share a function or ignore the colours behave so.
#include <algorithm>
#include <cmath>
#include <set>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr int kStyles = 33;
// Styles with no time dependence at all (Gold Glitter's sparkles twinkle, so it is not here).
const std::set<int> kStaticStyles{2, 5, 15, 19, 21, 22, 23, 29};

float lightAt(const Image& image, int x, int y) {
  const auto p = image.at(x, y);
  return p[0] + p[1] + p[2];
}

class AllStyles : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    h().set("Output", 2.0f);
    h().set("Layout", 2.0f);  // Grid
    h().set("Columns", 3.0f);
    h().set("Rows", 3.0f);
  }

  std::vector<Image> everyStyle() {
    std::vector<Image> images;
    for (int style = 0; style < kStyles; ++style) {
      h().set("Style", static_cast<float>(style));
      images.push_back(h().frame());
    }
    return images;
  }
};

// 384 x 216 keeps the cells large enough that the middle of each lies beyond any mesh: the inner
// reach never exceeds 49 % of a slice's smaller side.
TEST_F(AllStyles, EachDrawsAroundEverySliceAndLeavesTheMiddlesAlone) {
  h().resize(384, 216);
  const float gap = 0.01f * 384.0f;
  const float cellW = (384.0f - 2.0f * gap) / 3.0f;
  const float cellH = (216.0f - 2.0f * gap) / 3.0f;
  for (int style = 0; style < kStyles; ++style) {
    h().set("Style", static_cast<float>(style));
    const Image image = h().frame();
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        const float x0 = static_cast<float>(column) * (cellW + gap);
        const float y0 = static_cast<float>(row) * (cellH + gap);
        const int cx = static_cast<int>(x0 + 0.5f * cellW);
        const int cy = static_cast<int>(y0 + 0.5f * cellH);
        // The middle row of the cell (the reach can come within a pixel of it vertically).
        for (int dx = -8; dx <= 8; ++dx) {
          EXPECT_EQ(image.at(cx + dx, cy), (std::array<float, 4>{0, 0, 0, 1}))
              << "style " << style << " cell " << row << "," << column;
        }
        // Somewhere along the slice's top edge, within four thicknesses, the border shows.
        float best = 0.0f;
        for (int x = static_cast<int>(x0) + 20; x < static_cast<int>(x0 + cellW) - 20; ++x) {
          for (int y = static_cast<int>(std::ceil(y0)); y < static_cast<int>(y0) + 28; ++y) {
            best = std::max(best, lightAt(image, x, y));
          }
        }
        EXPECT_GT(best, 0.1f) << "style " << style << " cell " << row << "," << column;
      }
    }
  }
}

TEST_F(AllStyles, StaticStylesStandStillAndTheOthersMove) {
  h().set("Thickness", 3.0f);
  const std::vector<Image> before = everyStyle();
  h().frameAfter(1.37f);
  const std::vector<Image> after = everyStyle();
  for (int style = 0; style < kStyles; ++style) {
    const float change = maxDifference(before[static_cast<size_t>(style)], after[static_cast<size_t>(style)]);
    if (kStaticStyles.count(style) != 0) {
      EXPECT_EQ(change, 0.0f) << "style " << style;
    } else {
      EXPECT_GT(change, 0.02f) << "style " << style;
    }
  }
}

// The renderer clamps the option to the table: below 0 is Fire Edge, beyond 32 is Laser Pulse.
TEST_F(AllStyles, OutOfRangeOptionsClampToTheEnds) {
  const auto styleImage = [&](float value) {
    h().set("Style", value);
    return h().frame();
  };
  const Image laser = styleImage(32.0f);
  const Image fire = styleImage(0.0f);
  EXPECT_EQ(maxDifference(styleImage(40.0f), laser), 0.0f);
  EXPECT_EQ(maxDifference(styleImage(1e9f), laser), 0.0f);
  EXPECT_EQ(maxDifference(styleImage(-1.0f), fire), 0.0f);
  EXPECT_EQ(maxDifference(styleImage(31.5f), laser), 0.0f);  // rounds half away from zero
  EXPECT_GT(maxDifference(laser, fire), 0.1f);
}

// Chrome Marble and Magenta Marble run the same function; only their presets differ.
TEST_F(AllStyles, MarblesAgreeWithTheSameCustomColours) {
  h().set("Colors", 1.0f);
  h().set("Thickness", 2.0f);
  h().set("Style", 25.0f);
  const Image chrome = h().frame();
  h().set("Style", 28.0f);
  const Image magenta = h().frame();
  EXPECT_EQ(maxDifference(chrome, magenta), 0.0f);
  h().set("Colors", 0.0f);
  EXPECT_GT(maxDifference(h().frame(), chrome), 0.1f);  // their presets do differ
}

TEST_F(AllStyles, RainbowNeonIgnoresTheColorsChoice) {
  h().set("Style", 30.0f);
  h().set("Thickness", 2.0f);
  h().set("Colors", 0.0f);
  const Image style = h().frame();
  h().set("Colors", 1.0f);
  const Image custom = h().frame();
  h().set("Colors", 2.0f);
  const Image rainbow = h().frame();
  EXPECT_EQ(maxDifference(style, custom), 0.0f);
  EXPECT_EQ(maxDifference(style, rainbow), 0.0f);
}

// "Colors" "Custom" takes "Color A" and "Color B" instead of the preset's.
TEST_F(AllStyles, CustomColoursReplaceThePresetColours) {
  h().set("Style", 2.0f);  // Ice Neon, blue
  h().set("Layout", 1.0f);
  h().set("Thickness", 4.0f);
  h().set("Colors", 1.0f);
  for (const char* name : {"Color A", "Color A_green", "Color B", "Color B_green", "Color B_blue"}) h().set(name, 0.0f);
  h().set("Color A_blue", 0.0f);
  h().set("Color A", 1.0f);  // pure red A, black B
  const Image image = h().frame();
  const auto p = image.at(128, 1);
  EXPECT_GT(p[0], 0.3f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_EQ(p[2], 0.0f);
}

// The frame styles hide the picture completely from the outer boundary to b = 1 - soft: over a
// white picture without light only black remains there.
TEST_F(AllStyles, FrameStylesHideThePictureUnderTheirOuterBand) {
  const std::vector<std::uint8_t> white(256u * 144u * 4u, 255);
  host::InputTexture input(256, 144, white);
  h().set("Layout", 1.0f);
  h().set("Output", 0.0f);
  h().set("Brightness", 0.0f);
  h().set("Thickness", 3.0f);
  struct Frame {
    int style;
    float soft;
  };
  for (const Frame f : {Frame{14, 0.35f}, Frame{16, 0.35f}, Frame{17, 0.3f}, Frame{18, 0.3f}, Frame{22, 0.35f},
                        Frame{23, 0.4f}, Frame{24, 0.4f}, Frame{25, 0.35f}, Frame{26, 0.35f}, Frame{27, 0.4f},
                        Frame{28, 0.35f}}) {
    h().set("Style", static_cast<float>(f.style));
    const Image image = h().frame(&input);
    const float T = 0.034f * 3.0f * 144.0f;
    // Rows whose whole pixel lies between b = 0.1 and b = 1 - soft - 0.05 are black.
    for (int y = static_cast<int>(std::ceil(0.1f * T)); static_cast<float>(y + 1) < (0.95f - f.soft) * T; ++y) {
      for (int x = 60; x < 196; x += 9) {
        const auto p = image.at(x, y);
        EXPECT_LT(std::max({p[0], p[1], p[2]}), 1e-5f) << "style " << f.style << " at " << x << "," << y;
      }
    }
    // Past the inner boundary the picture shows again.
    EXPECT_GT(image.at(128, static_cast<int>(1.3f * T))[0], 0.99f) << "style " << f.style;
  }
}

}  // namespace
}  // namespace fx::test
