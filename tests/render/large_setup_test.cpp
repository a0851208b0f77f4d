// Advanced Output setups far larger than any real show, through the built library: more slices
// than a GL texture row holds, a geometry built in the background while the previous one is still
// drawn, and a slice beyond the vertex budget. The host's files are written into a temporary
// Documents folder (tests/render/host_home.h), which the slice source scans once a second.
#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/log_capture.h"
#include "tests/render/host_home.h"
#include "tests/render/render_harness.h"
#include "tests/slices/setup_fixtures.h"

namespace fx::test {
namespace {

using Clock = std::chrono::steady_clock;

// The composition is ten times the harness's output each way: composition pixel 10 is output pixel 1.
constexpr int kCompositionWidth = 2560;
constexpr int kCompositionHeight = 1440;

std::string compositionSize() {
  return "<CurrentCompositionTextureSize width=\"" + std::to_string(kCompositionWidth) + "\" height=\"" +
         std::to_string(kCompositionHeight) + "\"/>\n";
}

void writePreset(const TemporaryHostHome& home, const std::string& name, const std::string& text) {
  std::ofstream(home.hostFolder() / "Presets" / "Advanced Output" / (name + ".xml"), std::ios::binary) << text;
}

// Light of the output rows [y0, y1).
float lightInRows(const Image& image, int y0, int y1) {
  float sum = 0.0f;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto p = image.at(x, y);
      sum += p[0] + p[1] + p[2];
    }
  }
  return sum;
}

// Frames (a tenth of a second apart) until `done` holds for one, for at most `seconds`; the last
// frame is left in *last.
template <typename Done>
bool frameUntil(RenderHarness& harness, double seconds, Done done, Image* last = nullptr) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    Image image = harness.frame();
    const bool met = done(image);
    if (last != nullptr) *last = std::move(image);
    if (met) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A suite whose preset stays in a temporary host home folder for all its tests.
class PresetSuite : public RenderTest {
 protected:
  static void writeSuitePreset(const std::string& name, const std::string& text) {
    home_ = new TemporaryHostHome();
    writePreset(*home_, name, text);
  }

  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
    RenderHarness* const harness = RenderHarness::get();
    if (harness == nullptr) return;
    harness->reset();
    letTheSliceSourceCatchUp(*harness);
  }

  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(home_->hostFolder().empty());
    h().set("Output", 2.0f);
  }

  static TemporaryHostHome* home_;
};

TemporaryHostHome* PresetSuite::home_ = nullptr;

// A setup with 100 more slices than the GL's widest texture row: that many tiny squares in the
// output rows 0 to 64 (slice numbers 1 to the limit), then 100 squares of 8 output pixels in rows 90
// to 128 (the slices past the limit).
class ManySlices : public PresetSuite {
 protected:
  static void SetUpTestSuite() {
    RenderHarness::get();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit_);
    std::string layers;
    for (int i = 0; i < textureLimit_; ++i) {
      layers += aof::slice("", aof::square((i % 256) * 10.0, (i / 256) * 10.0, 8.0));
    }
    for (int i = 0; i < 100; ++i) {
      layers += aof::slice("", aof::square((i % 25) * 100.0, 900.0 + (i / 25) * 100.0, 80.0));
    }
    writeSuitePreset("Many Slices", aof::file(aof::screen("Wall", layers), compositionSize()));
  }

  void SetUp() override {
    PresetSuite::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(textureLimit_, 0);
    // A cheap style with sharp corners keeps the mesh of all these slices well within the budget.
    h().set("Style", 15.0f);
    h().set("Corners", 2.0f);
  }

  static GLint textureLimit_;
};

GLint ManySlices::textureLimit_ = 0;

TEST_F(ManySlices, SlicesPastTheWidestTextureRowDrawLikeTheOthers) {
  h().set("Layout", 0.0f);
  const int limit = textureLimit_;
  // Until the setup is read and built, the full frame stands in for it (and is lit: "Only Slices"
  // then enables its one slice).
  h().setText("Only Slices", std::to_string(limit + 1) + "-");
  EXPECT_TRUE(frameUntil(h(), 120.0, [](const Image& frame) {
    return lightInRows(frame, 85, 135) > 1.0f && lightInRows(frame, 0, 80) == 0.0f;
  })) << "the slices past " << limit << " never drew alone";

  // And the slices up to the limit, the first row of them and the last, without those past it.
  h().setText("Only Slices", "1-" + std::to_string(limit));
  EXPECT_TRUE(frameUntil(h(), 120.0, [](const Image& frame) {
    return lightInRows(frame, 0, 4) > 1.0f && lightInRows(frame, 60, 68) > 1.0f && lightInRows(frame, 80, 144) == 0.0f;
  })) << "the slices up to " << limit << " never drew alone";
}

TEST_F(ManySlices, WhileALargeGeometryIsBuiltThePreviousOneIsStillDrawn) {
  const Image previous = h().frame();  // the full frame
  ASSERT_GT(totalLight(previous), 1.0f);
  h().set("Layout", 0.0f);
  // Every frame shows the full frame until the whole setup appears at once: never an empty or a
  // half-built picture.
  Image image;
  ASSERT_TRUE(frameUntil(h(), 120.0, [&](const Image& frame) { return !(frame == previous); }, &image))
      << "the setup never appeared";
  EXPECT_GT(lightInRows(image, 0, 70), 1.0f);
  EXPECT_GT(lightInRows(image, 85, 135), 1.0f);
  EXPECT_TRUE(h().frame() == image);
}

// A star of 150,000 points with spikes of 2 output pixels: its mesh would need tens of millions of
// vertices.
aof::Points spikyStar() {
  aof::Points points;
  const int count = 150'000;
  for (int k = 0; k < count; ++k) {
    const double angle = 6.283185307179586 * k / count;
    const double r = k % 2 == 0 ? 300.0 : 320.0;
    points.push_back({std::to_string(400.0 + r * std::cos(angle)), std::to_string(600.0 + r * std::sin(angle))});
  }
  return points;
}

// A preset whose first slice is the star; three ordinary slices follow.
class BudgetStar : public PresetSuite {
 protected:
  static void SetUpTestSuite() {
    RenderHarness::get();
    const std::string layers = aof::polygon("Star", aof::square(80.0, 280.0, 640.0), spikyStar()) +
                               aof::slice("One", aof::square(1000.0, 200.0, 300.0)) +
                               aof::slice("Two", aof::square(1500.0, 200.0, 300.0)) +
                               aof::slice("Three", aof::square(2000.0, 200.0, 300.0));
    writeSuitePreset("Hostile Star", aof::file(aof::screen("Stage", layers), compositionSize()));
  }

  // Light of the output columns [x0, x1).
  static float lightInColumns(const Image& image, int x0, int x1) {
    float sum = 0.0f;
    for (int y = 0; y < image.height; ++y) {
      for (int x = x0; x < x1; ++x) {
        const auto p = image.at(x, y);
        sum += p[0] + p[1] + p[2];
      }
    }
    return sum;
  }

};

TEST_F(BudgetStar, TheSliceBeyondTheBudgetIsLeftOutTheOthersDrawAndOneLineSaysSo) {
  host::LogCapture::clear();
  h().set("Layout", 0.0f);
  // The star lies in output columns 6 to 73, the other slices from column 100 on.
  // Until the setup is read and built, the full frame stands in for it.
  Image image;
  ASSERT_TRUE(frameUntil(
      h(), 120.0,
      [](const Image& frame) { return lightInColumns(frame, 95, 256) > 1.0f && lightInColumns(frame, 0, 85) == 0.0f; },
      &image))
      << "the ordinary slices never drew without the star";
  EXPECT_GT(lightInColumns(image, 95, 135), 1.0f);
  EXPECT_GT(lightInColumns(image, 145, 185), 1.0f);
  EXPECT_GT(lightInColumns(image, 195, 235), 1.0f);

  // A rebuild of the same setup with other band parameters says nothing new.
  h().set("Thickness", 2.0f);
  ASSERT_TRUE(frameUntil(h(), 120.0, [&](const Image& frame) { return !(frame == image); }));
  EXPECT_EQ(host::LogCapture::linesWith("KORVA").size(), 1u) << testing::PrintToString(host::LogCapture::lines());
  EXPECT_EQ(host::LogCapture::linesWith("KORVA KORVA Rimflare: setup 'Hostile Star' needs more than 4000000 border "
                                        "vertices - 1 of 4 slices left out")
                .size(),
            1u)
      << testing::PrintToString(host::LogCapture::lines());
}

// The same star alone in its setup: with every slice beyond the budget, the full frame stands in.
class OnlyBudgetStar : public PresetSuite {
 protected:
  static void SetUpTestSuite() {
    RenderHarness::get();
    writeSuitePreset("Lone Star", aof::file(aof::screen("Stage", aof::polygon("Star", aof::square(80.0, 280.0, 640.0),
                                                                              spikyStar())),
                                            compositionSize()));
  }
};

TEST_F(OnlyBudgetStar, TheFullFrameIsDrawnInsteadAndOneLineSaysSo) {
  h().set("Layout", 1.0f);
  const Image fullFrame = h().frame();
  ASSERT_GT(totalLight(fullFrame), 1.0f);
  host::LogCapture::clear();
  h().set("Layout", 0.0f);
  const char* const said =
      "KORVA KORVA Rimflare: setup 'Lone Star' needs more than 4000000 border vertices - 1 of 1 slices left out, "
      "the full frame drawn instead";
  Image image;
  ASSERT_TRUE(frameUntil(h(), 120.0, [&](const Image&) { return !host::LogCapture::linesWith(said).empty(); }, &image))
      << testing::PrintToString(host::LogCapture::lines());
  EXPECT_TRUE(image == fullFrame);
  EXPECT_TRUE(h().frame() == fullFrame);
}

}  // namespace
}  // namespace fx::test
