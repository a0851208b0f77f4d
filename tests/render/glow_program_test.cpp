// The glow program draws the glow parts of every style that has them as the style's own programs
// draw them: through the built library, each style's first drawn frame (its general program draws
// the whole mesh) agrees within 1/255 per channel with a frame once everything it is drawn with is
// built (the glow program draws the glow parts, the specialised program the band), in the style's
// own colours and in a setting that changes every input of the glow: rainbow colours, draw-in,
// wide glow, the band centred on the outline, counter-clockwise, sharp corners. CompileDriver
// records which programs drew: the glow program in the later frame of every style with glow parts,
// in no frame of the others.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "host/plugin_instance.h"
#include "styles/style_table.h"
#include "tests/render/compile_driver.h"
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

// Large enough for every glow style's mesh to reach beyond its glow edges.
constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr float kBarPhase = 0.05f;

TEST(GlowProgram, EveryGlowStyleLooksTheSameDrawnByTheGlowProgramAsByItsOwnProgram) {
#ifdef _WIN32
  GTEST_SKIP() << "the library carries its own GL loader on Windows";
#else
  RenderHarness* const harness = RenderHarness::get();
  ASSERT_NE(harness, nullptr);
  const host::InputTexture input(kWidth, kHeight, patternPicture(kWidth, kHeight));
  CompileDriver driver(0);
  auto glowDrew = [&](int frame) {
    for (GLuint program : driver.drewInFrame(frame)) {
      if (driver.kindOf(program) == CompileDriver::Kind::kGlow) return true;
    }
    return false;
  };

  for (int setting = 0; setting < 2; ++setting) {
    for (int style = 0; style < static_cast<int>(kStyleCount); ++style) {
      SCOPED_TRACE("style " + std::to_string(style) + ", setting " + std::to_string(setting));
      // A fresh instance, so that the glow program is not there yet in the style's first frame.
      std::string error;
      const auto instance = host::PluginInstance::create(harness->library(), kWidth, kHeight, &error);
      ASSERT_NE(instance, nullptr) << error;
      auto set = [&](const char* name, float value) { EXPECT_TRUE(instance->setFloat(harness->index(name), value)); };
      set("Layout", 2.0f);
      set("Columns", 3.0f);
      set("Rows", 3.0f);
      set("Speed", 0.0f);
      if (setting == 1) {
        set("Colors", 2.0f);
        set("Mode", 6.0f);
        set("Glow", 2.5f);
        set("Position", 1.0f);
        set("Direction", 1.0f);
        set("Corners", 2.0f);
      }
      set("Style", static_cast<float>(style));
      auto frame = [&] {
        instance->setBeatInfo(120.0f, kBarPhase);
        Image image = frameOf(*instance, kWidth, kHeight, &input);
        driver.nextFrame();
        return image;
      };
      // The first frame builds the general program, the second draws with it.
      frame();
      const int first = driver.frame();
      const Image own = frame();
      // Then the glow and specialised programs, each built in a frame of its own and drawn first in
      // the next: the style as it stays is the last of the harness's settling frames.
      Image settled;
      for (int i = 2; i < kFramesToSettle; ++i) settled = frame();
      EXPECT_FALSE(glowDrew(first));
      EXPECT_EQ(glowDrew(driver.frame() - 1), stylePresets[static_cast<size_t>(style)].glow.drawn());
      EXPECT_GT(totalLight(own), 0.0f);
      EXPECT_LE(maxDifference(own, settled), 1.0f / 255.0f);
    }
  }
#endif
}

}  // namespace
}  // namespace fx::test
