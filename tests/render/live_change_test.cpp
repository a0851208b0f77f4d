// A change of "Colors" or "Mode" never waits for a program build, through the built library and
// plugMain, on both kinds of driver: one that finishes every build inside the call that starts it
// (llvmpipe as it is) and one that compiles in the background (llvmpipe behind CompileDriver, which
// keeps every build pending for a few frames). Every frame is compared with what the same settings
// draw when they were held since the style was chosen, drawn by a fresh instance before the driver
// is stood in for.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/plugin_instance.h"
#include "styles/style_table.h"
#include "tests/render/compile_driver.h"
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

// Large enough for a glow style's mesh to reach beyond its band's glow edges.
constexpr int kWidth = 384;
constexpr int kHeight = 216;
// The bar phase every frame gets: "Draw In" shows part of each path.
constexpr float kBarPhase = 0.05f;
constexpr float kRounding = 1.0f / 255.0f;
// Frames a build stays pending on the background-compiling driver.
constexpr int kPending = 3;

// A style that follows the path (its mesh drawn split at the seam windows, widened by "Draw In")
// with glow parts drawn by the glow program, one that does not follow it (one part, drawn whole)
// and one that follows it without glow parts.
constexpr int kRedGoldFire = 14;
constexpr int kIceNeon = 2;
constexpr int kFireFrame = 17;

// The style each test changes to.
int nextStyle(int style) { return style == kIceNeon ? kRedGoldFire : kIceNeon; }

struct Setting {
  const char* name;
  float colors;  // "Style" 0, "Rainbow" 2
  float mode;    // "Always On" 0, "Draw In" 6
};
constexpr Setting kPlain{"style colours, always on", 0.0f, 0.0f};
constexpr Setting kRainbow{"rainbow, always on", 2.0f, 0.0f};
constexpr Setting kDrawIn{"style colours, draw in", 0.0f, 6.0f};
constexpr Setting kRainbowDrawIn{"rainbow, draw in", 2.0f, 6.0f};
constexpr std::array<Setting, 4> kSettings{kPlain, kRainbow, kDrawIn, kRainbowDrawIn};

// One instance of the library on a 3 x 3 grid "Over Black", its style clock stopped.
class Slot {
 public:
  Slot(RenderHarness& harness, int style, const Setting& setting) : harness_(harness) {
    std::string error;
    instance_ = host::PluginInstance::create(harness.library(), kWidth, kHeight, &error);
    EXPECT_NE(instance_, nullptr) << error;
    set("Layout", 2.0f);
    set("Columns", 3.0f);
    set("Rows", 3.0f);
    set("Output", 2.0f);
    set("Speed", 0.0f);
    set("Style", static_cast<float>(style));
    apply(setting);
  }

  void apply(const Setting& setting) {
    set("Colors", setting.colors);
    set("Mode", setting.mode);
  }
  void set(const char* name, float value) {
    if (instance_) {
      EXPECT_TRUE(instance_->setFloat(harness_.index(name), value)) << name;
    }
  }
  // One frame; the driver, when given, moves on to the next.
  Image frame(CompileDriver* driver = nullptr) {
    Image image;
    if (instance_) {
      instance_->setBeatInfo(120.0f, kBarPhase);
      image = frameOf(*instance_, kWidth, kHeight);
    }
    if (driver != nullptr) driver->nextFrame();
    return image;
  }

 private:
  RenderHarness& harness_;
  std::unique_ptr<host::PluginInstance> instance_;
};

// What each setting draws when it was set before the style was chosen.
std::array<Image, kSettings.size()> references(RenderHarness& harness, int style) {
  std::array<Image, kSettings.size()> images;
  for (size_t i = 0; i < kSettings.size(); ++i) {
    Slot slot(harness, style, kSettings[i]);
    slot.frame();
    images[i] = slot.frame();
    EXPECT_GT(totalLight(images[i]), 1.0f) << kSettings[i].name;
  }
  // Each setting shows: the pictures differ from one another.
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t j = i + 1; j < images.size(); ++j) {
      EXPECT_GT(maxDifference(images[i], images[j]), 0.05f) << kSettings[i].name << " / " << kSettings[j].name;
    }
  }
  return images;
}

size_t indexOf(const Setting& setting) {
  for (size_t i = 0; i < kSettings.size(); ++i) {
    if (kSettings[i].name == setting.name) return i;
  }
  return 0;
}

// The style programs that drew in `frame`, by kind.
std::set<CompileDriver::Kind> kindsDrawing(const CompileDriver& driver, int frame) {
  std::set<CompileDriver::Kind> kinds;
  for (GLuint program : driver.drewInFrame(frame)) {
    if (driver.kindOf(program) != CompileDriver::Kind::kOther) kinds.insert(driver.kindOf(program));
  }
  return kinds;
}

// The style programs linked so far.
std::vector<CompileDriver::Link> styleLinks(const CompileDriver& driver) {
  std::vector<CompileDriver::Link> links;
  for (const CompileDriver::Link& link : driver.links()) {
    if (link.kind != CompileDriver::Kind::kOther) links.push_back(link);
  }
  return links;
}

// Whether the glow program has been linked and reports its build complete by `frame`.
bool glowCompleteBy(const CompileDriver& driver, int frame) {
  for (const CompileDriver::Link& link : driver.links()) {
    if (link.kind == CompileDriver::Kind::kGlow) return driver.completeBy(link.program, frame);
  }
  return false;
}

// No style program draws before the driver has reported its build complete.
void expectOnlyCompleteProgramsDrew(const CompileDriver& driver, int frame) {
  for (GLuint program : driver.drewInFrame(frame)) {
    EXPECT_TRUE(driver.completeBy(program, frame)) << "program " << program << " drew in frame " << frame;
  }
}

class LiveChanges : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the library carries its own GL loader on Windows";
#endif
    harness_ = RenderHarness::get();
    ASSERT_NE(harness_, nullptr);
  }
  RenderHarness* harness_ = nullptr;
};

// Where builds finish in their call, each frame either builds one program or draws one for the
// first time (where llvmpipe generates its code): the first frame of a style builds its general
// program, the next draws the style with it, then come the glow program where the style has glow
// parts and its specialised one for its settings, each built in one frame and drawing from the
// next. Later changes of "Colors" and "Mode" build nothing and show in the very next frame, drawn by
// the general program as the specialised one would draw them.
TEST_P(LiveChanges, OnADriverThatBuildsInItsCallAChangeBuildsNothingAndShowsInTheNextFrame) {
  using Kind = CompileDriver::Kind;
  const int style = GetParam();
  const bool split = fx::stylePresets[static_cast<size_t>(style)].followsPath;
  const bool glow = fx::stylePresets[static_cast<size_t>(style)].glow.drawn();
  const auto reference = references(*harness_, style);
  CompileDriver driver(0);
  Slot live(*harness_, style, kPlain);
  driver.nextFrame();  // the instantiation, with its copy program
  // Each frame's build (kOther: none) and the programs that draw in it: the general program keeps
  // the band (the seam windows where the mesh is split) until the specialised one comes.
  struct Step {
    Kind built;
    std::set<Kind> drawing;
  };
  std::vector<Step> steps{{Kind::kGeneral, {}}, {Kind::kOther, {Kind::kGeneral}}};
  std::set<Kind> drawing{Kind::kGeneral};
  if (glow) {
    steps.push_back({Kind::kGlow, drawing});
    drawing.insert(Kind::kGlow);
    steps.push_back({Kind::kOther, drawing});
  }
  steps.push_back({Kind::kSpecialised, drawing});
  if (!split) drawing.erase(Kind::kGeneral);
  drawing.insert(Kind::kSpecialised);
  steps.push_back({Kind::kOther, drawing});
  for (const Step& step : steps) {
    const int frame = driver.frame();
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Image shown = live.frame(&driver);
    if (frame > 1) {
      EXPECT_LE(maxDifference(shown, reference[indexOf(kPlain)]), kRounding);
    }
    ASSERT_EQ(driver.linksInFrame(frame), step.built == Kind::kOther ? 0 : 1);
    if (step.built != Kind::kOther) {
      EXPECT_EQ(driver.kindOf(driver.links().back().program), step.built);
    }
    EXPECT_EQ(kindsDrawing(driver, frame), step.drawing);
  }

  for (const Setting& next : {kRainbow, kRainbowDrawIn, kDrawIn, kPlain, kDrawIn}) {
    SCOPED_TRACE(next.name);
    live.apply(next);
    const int frame = driver.frame();
    const Image shown = live.frame(&driver);
    EXPECT_EQ(driver.linksInFrame(frame), 0);
    EXPECT_LE(maxDifference(shown, reference[indexOf(next)]), kRounding);
    live.frame(&driver);
    EXPECT_EQ(driver.linksInFrame(frame + 1), 0);
  }

  // A new style: its first frame builds its general program, the second draws with it, the next
  // ones build the glow program if it is not there yet and the specialised one for the settings of
  // that frame, each followed by a frame that builds nothing, and then nothing.
  const int next = nextStyle(style);
  live.set("Style", static_cast<float>(next));
  live.apply(kRainbow);
  const bool glowToBuild = fx::stylePresets[static_cast<size_t>(next)].glow.drawn() && !glow;
  std::vector<int> links{1, 0};
  if (glowToBuild) links.insert(links.end(), {1, 0});
  links.insert(links.end(), {1, 0, 0});
  for (size_t i = 0; i < links.size(); ++i) {
    const int frame = driver.frame();
    EXPECT_GT(totalLight(live.frame(&driver)), 1.0f);
    EXPECT_EQ(driver.linksInFrame(frame), links[i]) << "frame " << frame;
  }
}

// Adding the effect and changing "Style" never make one call link more than one program on a
// driver that builds inside the call: the instantiation links the copy program, the first frame the
// style's general program, and the frames after it what else the style is drawn with, one program
// a frame, until nothing is left to build. The style is on screen from the second frame.
TEST_P(LiveChanges, OnADriverThatBuildsInItsCallNoCallLinksMoreThanOneProgram) {
  const int style = GetParam();
  const int next = nextStyle(style);
  const Image reference = references(*harness_, style)[indexOf(kPlain)];
  const Image nextReference = references(*harness_, next)[indexOf(kPlain)];
  // Enough frames for everything a style is drawn with: a build and a first draw of each program.
  constexpr int kFrames = 8;
  CompileDriver driver(0);
  Slot live(*harness_, style, kPlain);
  driver.nextFrame();
  EXPECT_EQ(driver.linksInFrame(0), 1);
  for (int i = 0; i < kFrames; ++i) {
    const int frame = driver.frame();
    const Image shown = live.frame(&driver);
    if (i > 0) {
      EXPECT_LE(maxDifference(shown, reference), kRounding) << "frame " << frame;
    }
    EXPECT_LE(driver.linksInFrame(frame), 1) << "frame " << frame;
  }
  EXPECT_EQ(driver.linksInFrame(driver.frame() - 1), 0);
  const size_t builtForFirst = styleLinks(driver).size();
  EXPECT_GE(builtForFirst, 2u);

  live.set("Style", static_cast<float>(next));
  const int changed = driver.frame();
  // The first frame after the change builds the new style's general program and still shows the
  // old style; the second shows the new one.
  EXPECT_LE(maxDifference(live.frame(&driver), reference), kRounding);
  EXPECT_EQ(driver.linksInFrame(changed), 1);
  for (int i = 1; i < kFrames; ++i) {
    const int frame = driver.frame();
    EXPECT_LE(maxDifference(live.frame(&driver), nextReference), kRounding) << "frame " << frame;
    EXPECT_LE(driver.linksInFrame(frame), 1) << "frame " << frame;
  }
  EXPECT_EQ(driver.linksInFrame(driver.frame() - 1), 0);
  EXPECT_GE(styleLinks(driver).size(), builtForFirst + 2);
}

// Where builds take frames, the style appears once its general program is ready; the specialised
// programs for what is on screen and the glow program are built meanwhile and replace the general
// one in the first frame after they are ready, never before. A change of "Colors" or "Mode" shows in the next frame,
// drawn by the general program until the specialised one for the new settings is ready.
TEST_P(LiveChanges, OnADriverThatBuildsInTheBackgroundTheSpecialisedProgramReplacesTheGeneralOneWhenReady) {
  using Kind = CompileDriver::Kind;
  const int style = GetParam();
  const auto reference = references(*harness_, style);
  CompileDriver driver(kPending);
  Slot live(*harness_, style, kPlain);

  for (int frame = 0; frame < kPending; ++frame) {
    EXPECT_EQ(totalLight(live.frame(&driver)), 0.0f) << "frame " << frame;
    EXPECT_TRUE(kindsDrawing(driver, frame).empty()) << "frame " << frame;
  }
  ASSERT_EQ(styleLinks(driver).size(), 1u);
  EXPECT_EQ(styleLinks(driver)[0].kind, Kind::kGeneral);

  // From the frame the general program is ready, then from each change of the settings, to the
  // frame the specialised programs for the settings are ready.
  Setting current = kPlain;
  for (const Setting& next : {kRainbow, kDrawIn, kPlain}) {
    const int first = driver.frame();
    for (int frame = first; frame <= first + kPending; ++frame) {
      SCOPED_TRACE(std::string(current.name) + ", frame " + std::to_string(frame));
      const Image shown = live.frame(&driver);
      EXPECT_LE(maxDifference(shown, reference[indexOf(current)]), kRounding);
      expectOnlyCompleteProgramsDrew(driver, frame);
      std::set<Kind> expected{frame < first + kPending ? Kind::kGeneral : Kind::kSpecialised};
      if (glowCompleteBy(driver, frame)) expected.insert(Kind::kGlow);
      EXPECT_EQ(kindsDrawing(driver, frame), expected);
    }
    live.apply(next);
    current = next;
  }
  // Back to settings whose specialised programs were built: they draw at once.
  const int frame = driver.frame();
  EXPECT_LE(maxDifference(live.frame(&driver), reference[indexOf(kPlain)]), kRounding);
  std::set<Kind> expected{Kind::kSpecialised};
  if (fx::stylePresets[static_cast<size_t>(style)].glow.drawn()) expected.insert(Kind::kGlow);
  EXPECT_EQ(kindsDrawing(driver, frame), expected);
  EXPECT_EQ(driver.linksInFrame(frame), 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, LiveChanges, ::testing::Values(kRedGoldFire, kIceNeon, kFireFrame),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == kRedGoldFire ? std::string("RedGoldFire")
                                  : info.param == kIceNeon   ? std::string("IceNeon")
                                                             : std::string("FireFrame");
                         });

}  // namespace
}  // namespace fx::test
