// Each style's general and specialised programs, seen from inside the renderer (this process links
// it): built when the style is first drawn, drawing from then on, kept until GL de-initialise; a
// broken general program leaves its style with the all-styles program, a broken specialised one
// its part of the mesh with the general program, each with one log line. Readiness is read from the
// renderer's own record, frame by frame, never waited for with a clock.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/ffgl_types.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "platform/logging.h"
#include "render/rimflare.h"
#include "render/style_programs.h"

namespace fx {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 108;
// A bound on the frames a background build may take here; the driver of these tests finishes in
// the frame that starts it.
constexpr int kMaxFramesToBuild = 200;
// Where builds finish in their call, a frame builds one program, which draws first in the next: the
// frames that build all a style is drawn with.
constexpr int kFramesThatBuild = 6;

std::vector<std::string> gLines;
void collect(const char* line) { gLines.emplace_back(line); }

using State = StylePrograms::State;

// One Rimflare instance on the shared context, drawing a 3 x 3 grid "Over Black".
class Instance {
 public:
  Instance() {
    set(plugin_.params().layout, 2.0f);
    set(plugin_.params().rows, 3.0f);
    set(plugin_.params().output, 2.0f);
    const ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    initialised_ = plugin_.initGl(&viewport) == ffgl::FF_SUCCESS;
  }
  ~Instance() { plugin_.deInitGl(); }

  bool initialised() const { return initialised_; }
  Rimflare& plugin() { return plugin_; }
  const StylePrograms& programs() const { return plugin_.renderer().stylePrograms(); }
  void set(int index, float value) { plugin_.setFloatParameter(static_cast<ffgl::FFUInt32>(index), value); }

  std::vector<float> frame() {
    target_.clear(0, 0, 0, 0);
    const ffgl::ProcessOpenGLStruct record{0, nullptr, target_.fbo()};
    EXPECT_EQ(plugin_.processOpenGl(&record), ffgl::FF_SUCCESS);
    return target_.readRgba32F();
  }

  // Draws `style` until everything it is drawn with is built: the frames that build one program
  // each, then until its general program has left the compiling state. The last frame is returned.
  std::vector<float> frameOnceBuilt(int style) {
    set(plugin_.params().style, static_cast<float>(style));
    std::vector<float> pixels = frame();
    for (int i = 1; i < kFramesThatBuild; ++i) pixels = frame();
    for (int i = 1; i < kMaxFramesToBuild && programs().generalState(style) == State::kCompiling; ++i) {
      pixels = frame();
    }
    return pixels;
  }

 private:
  Rimflare plugin_;
  host::RenderTarget target_{kWidth, kHeight, host::RenderTarget::Format::Rgba32F};
  bool initialised_ = false;
};

float light(const std::vector<float>& rgba) {
  float sum = 0.0f;
  for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum;
}

float maxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 1e30f;
  float worst = 0.0f;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

// The specialised program a 3 x 3 grid of `style` is drawn with outside any seam window, with the
// style's colours and no draw-in: without the seam blend where the style follows the path.
ProgramVariant plainPart(int style) { return {false, false, !stylePresets[static_cast<size_t>(style)].followsPath}; }

class StyleProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
    ASSERT_TRUE(host::sharedContext().makeCurrent());
    gLines.clear();
    setHostLogFunction(collect);
  }
  void TearDown() override {
    StylePrograms::overrideFragmentSource(nullptr);
    StylePrograms::allowPerStylePrograms(true);
    setHostLogFunction(nullptr);
  }
  // The test is the host: its calls run inside a host call, so lines arrive at once.
  const HostCallScope hostCall_;
};

TEST_F(StyleProgramsTest, EveryStyleGetsAGeneralAndASpecialisedProgramWhichKeepDrawingIt) {
  Instance instance;
  ASSERT_TRUE(instance.initialised());
  for (int style = 0; style < static_cast<int>(kStyleCount); ++style) {
    EXPECT_EQ(instance.programs().generalState(style), State::kNotStarted) << style;
  }
  std::vector<GLuint> names;
  for (int style = 0; style < static_cast<int>(kStyleCount); ++style) {
    EXPECT_GT(light(instance.frameOnceBuilt(style)), 1.0f) << style;
    ASSERT_EQ(instance.programs().generalState(style), State::kReady) << style;
    const GLuint general = instance.programs().generalProgram(style).program();
    ASSERT_NE(general, 0u) << style;
    // The index is built in: neither program has a uStyle for the renderer to set. The general
    // program takes the colours and the seam blend as uniforms; the specialised one has them fixed.
    EXPECT_EQ(glGetUniformLocation(general, "uStyle"), -1) << style;
    EXPECT_GE(glGetUniformLocation(general, "uRainbow"), 0) << style;
    EXPECT_EQ(glGetUniformLocation(general, "uOutsideSeams") >= 0,
              stylePresets[static_cast<size_t>(style)].followsPath) << style;
    names.push_back(general);
    if (instance.programs().compilesInBackground()) continue;
    ASSERT_EQ(instance.programs().state(style, plainPart(style)), State::kReady) << style;
    const GLuint specialised = instance.programs().program(style, plainPart(style)).program();
    EXPECT_EQ(glGetUniformLocation(specialised, "uRainbow"), -1) << style;
    EXPECT_EQ(glGetUniformLocation(specialised, "uOutsideSeams"), -1) << style;
    EXPECT_GE(glGetUniformLocation(specialised, "uSliceData"), 0) << style;
    names.push_back(specialised);
  }
  std::vector<GLuint> distinct = names;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());

  // Back to earlier styles: the finished programs are used again, not rebuilt.
  for (int style : {0, 17, 32}) {
    instance.frameOnceBuilt(style);
    EXPECT_NE(std::find(names.begin(), names.end(), instance.programs().generalProgram(style).program()), names.end())
        << style;
  }
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

// Where the driver is asked to compile on the calling thread (as the render tool and the library
// test ask), each build is finished in the frame that starts it, and a frame either starts one or
// draws one for the first time: a style's first frame builds its general program, the second draws
// with it, the third builds the glow program if the style has glow parts and it is not there yet,
// the next draws with it, then the specialised one for the frame's settings is built and drawn.
TEST_F(StyleProgramsTest, WithSynchronousCompilesEachFrameBuildsOrFirstDrawsOneProgram) {
  host::requestSynchronousShaderCompiles();
  Instance instance;
  ASSERT_TRUE(instance.initialised());
  // Red Gold Fire has glow parts: the glow program comes between its two programs.
  const int redGoldFire = 14;
  for (int style : {3, 20, redGoldFire, 2}) {
    instance.set(instance.plugin().params().style, static_cast<float>(style));
    instance.frame();
    EXPECT_EQ(instance.programs().generalState(style), State::kReady) << style;
    EXPECT_GT(light(instance.frame()), 1.0f) << style;
    EXPECT_EQ(instance.programs().state(style, plainPart(style)), State::kNotStarted) << style;
    if (style == redGoldFire) {
      EXPECT_EQ(instance.programs().glowState(), State::kNotStarted);
      instance.frame();
      EXPECT_EQ(instance.programs().glowState(), State::kReady);
      EXPECT_GT(light(instance.frame()), 1.0f) << style;
      EXPECT_EQ(instance.programs().state(style, plainPart(style)), State::kNotStarted) << style;
    }
    EXPECT_GT(light(instance.frame()), 1.0f) << style;
    EXPECT_EQ(instance.programs().state(style, plainPart(style)), State::kReady) << style;
    instance.frame();
    EXPECT_FALSE(instance.programs().compilesInBackground());
  }
  EXPECT_EQ(instance.programs().glowProgram().label(), "rimflare-glow");
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

// A style whose general program fails to build is drawn by the all-styles program for good: one
// line in the log, no retry, no specialised program tried, and the same picture its own programs
// would draw, with every uniform set on whichever program draws (custom colours, direction, glow,
// pattern size, brightness, opacity, time).
TEST_F(StyleProgramsTest, AFailedBuildLogsOneLineAndTheStyleStaysOnTheSharedProgram) {
  auto configure = [](Instance& instance) {
    const RimflareParams& p = instance.plugin().params();
    instance.set(p.colors, 1.0f);
    instance.set(p.colorA + 1, 0.7f);
    instance.set(p.colorB + 2, 0.2f);
    instance.set(p.direction, 1.0f);
    instance.set(p.glow, 2.2f);
    instance.set(p.patternSize, 0.6f);
    instance.set(p.brightness, 1.4f);
    instance.set(p.opacity, 0.8f);
    // The first frame of an instance moves the style clock by exactly 1/60 s times "Speed"; later
    // frames measure real time, so the clock stops after it.
    instance.set(p.speed, 3.0f);
    instance.frame();
    instance.set(p.speed, 0.0f);
  };
  const std::vector<int> styles{0, 14, 27, 30};
  Instance healthy;
  ASSERT_TRUE(healthy.initialised());
  configure(healthy);
  std::vector<std::vector<float>> own;
  for (int style : styles) {
    own.push_back(healthy.frameOnceBuilt(style));
    EXPECT_EQ(healthy.programs().generalState(style), State::kReady) << style;
  }

  Instance broken;
  ASSERT_TRUE(broken.initialised());
  // The configuring frame draws the default style, Ice Neon, with its own general program, so that
  // the clock moves as it does above. Builds started from here on fail (the all-styles program's
  // are unaffected); the first frame of each style below fails its general program, and, since a
  // frame builds one program at most, the next builds the all-styles program, which draws it.
  configure(broken);
  StylePrograms::overrideFragmentSource("#version 410 core\nout vec4 c;\nvoid main() { c = nope; }\n");
  for (size_t i = 0; i < styles.size(); ++i) {
    const std::vector<float> shared = broken.frameOnceBuilt(styles[i]);
    EXPECT_EQ(broken.programs().generalState(styles[i]), State::kFailed) << styles[i];
    EXPECT_EQ(broken.programs().state(styles[i], plainPart(styles[i])), State::kNotStarted) << styles[i];
    EXPECT_GT(light(shared), 1.0f) << styles[i];
    EXPECT_LE(maxDifference(own[i], shared), 1.0f / 255.0f) << styles[i];
  }
  // A frame per style more: the failure is not tried again and not logged again.
  for (int style : styles) broken.frameOnceBuilt(style);

  ASSERT_EQ(gLines.size(), 4u) << testing::PrintToString(gLines);
  const std::string expected =
      "KORVA program 'rimflare-style-14' build failed - style 'Red Gold Fire' stays on program 'rimflare': fs: ";
  EXPECT_EQ(gLines[1].substr(0, expected.size()), expected) << gLines[1];
  EXPECT_NE(gLines[1].find("nope"), std::string::npos) << gLines[1];
}

// A specialised program that fails to build leaves its part of the mesh to the style's general
// program: one line says so, and the picture is the one the specialised program would draw.
TEST_F(StyleProgramsTest, AFailedSpecialisedProgramLeavesItsPartToTheGeneralProgram) {
  const int redGoldFire = 14;
  const ProgramVariant rainbowOutsideSeams{true, false, false};
  auto still = [](Instance& instance) {
    // A still picture: the style's clock stopped, every slice always on.
    instance.set(instance.plugin().params().speed, 0.0f);
    instance.set(instance.plugin().params().mode, static_cast<float>(kModeAlwaysOn));
  };
  Instance healthy;
  ASSERT_TRUE(healthy.initialised());
  still(healthy);
  healthy.set(healthy.plugin().params().colors, 2.0f);
  healthy.frameOnceBuilt(redGoldFire);
  const std::vector<float> specialised = healthy.frame();
  ASSERT_EQ(healthy.programs().state(redGoldFire, rainbowOutsideSeams), State::kReady);

  Instance instance;
  ASSERT_TRUE(instance.initialised());
  still(instance);
  instance.frameOnceBuilt(redGoldFire);
  instance.frameOnceBuilt(0);
  // Back to the style with other colours: its general program is there, the specialised program
  // for the new colours fails.
  StylePrograms::overrideFragmentSource("#version 410 core\nvoid main() { nope }\n");
  instance.set(instance.plugin().params().colors, 2.0f);
  instance.frameOnceBuilt(redGoldFire);
  EXPECT_EQ(instance.programs().state(redGoldFire, rainbowOutsideSeams), State::kFailed);
  EXPECT_LE(maxDifference(specialised, instance.frame()), 1.0f / 255.0f);
  ASSERT_EQ(gLines.size(), 1u) << testing::PrintToString(gLines);
  EXPECT_NE(gLines[0].find("'rimflare-style-14-specialised-rainbow-no-seam' build failed - style 'Red Gold Fire' stays on "
                           "program 'rimflare-style-14'"),
            std::string::npos)
      << gLines[0];
}

// Where builds finish in their call, each request builds one program at most, and none where a
// program built by the last one draws for the first time; a program draws from the request after
// its build. The first request for a style builds its general program, which draws both parts from
// the next; the third builds the specialised one for the settings and the part asked for then,
// which draws from the fourth; nothing else is built: other settings are drawn by the general
// program until the next new style is asked for.
TEST_F(StyleProgramsTest, WhereBuildsFinishInTheirCallARequestBuildsOneProgramAtMost) {
  StylePrograms programs;
  programs.create(false);
  const ProgramVariant rainbow{true, false, true};
  const ProgramVariant drawIn{false, true, true};
  const ProgramVariant noSeam{false, false, false};
  for (int style : {0, 17, 32}) {
    EXPECT_EQ(programs.generalState(style), State::kNotStarted) << style;
    EXPECT_FALSE(programs.request(style, {}, true, false, false)) << style;
    EXPECT_EQ(programs.generalState(style), State::kReady) << style;
    StylePrograms::FramePrograms frame = programs.programsFor(style, {}, true, false, false);
    EXPECT_EQ(frame.seams, nullptr) << style;

    // The general program's first draw: both parts, nothing built.
    EXPECT_TRUE(programs.request(style, {}, true, false, false)) << style;
    EXPECT_EQ(programs.state(style, noSeam), State::kNotStarted) << style;
    frame = programs.programsFor(style, {}, true, false, false);
    EXPECT_EQ(frame.outsideSeams, &programs.generalProgram(style)) << style;
    EXPECT_EQ(frame.seams, &programs.generalProgram(style)) << style;
    EXPECT_EQ(frame.prime, nullptr) << style;

    // The specialised program is built, and draws the mesh outside the seam windows from the next
    // request on; the general one draws the windows.
    EXPECT_TRUE(programs.request(style, {}, true, false, false)) << style;
    EXPECT_EQ(programs.state(style, noSeam), State::kReady) << style;
    EXPECT_EQ(programs.state(style, ProgramVariant{}), State::kNotStarted) << style;
    EXPECT_EQ(programs.programsFor(style, {}, true, false, false).outsideSeams, &programs.generalProgram(style));
    EXPECT_TRUE(programs.request(style, {}, true, false, false)) << style;
    frame = programs.programsFor(style, {}, true, false, false);
    EXPECT_EQ(frame.outsideSeams, &programs.program(style, noSeam)) << style;
    EXPECT_EQ(frame.seams, &programs.generalProgram(style)) << style;

    // Other colours and draw-in, asked for again and again: the general program draws both parts.
    for (const ProgramVariant settings : {rainbow, drawIn, rainbow}) {
      EXPECT_TRUE(programs.request(style, settings, true, false, false)) << style;
      frame = programs.programsFor(style, settings, true, false, false);
      EXPECT_EQ(frame.outsideSeams, &programs.generalProgram(style)) << style;
      EXPECT_EQ(frame.seams, &programs.generalProgram(style)) << style;
      EXPECT_EQ(programs.state(style, settings), State::kNotStarted) << style;
    }
  }
  EXPECT_FALSE(programs.compilesInBackground());
  EXPECT_EQ(programs.generalProgram(17).label(), "rimflare-style-17");
  EXPECT_EQ(programs.program(17, {false, false, false}).label(), "rimflare-style-17-specialised-no-seam");

  // A new style whose settings change between its frames: the specialised program is built for the
  // settings of the third, with the seam blend where the mesh is drawn whole.
  programs.request(5, {}, false, false, false);
  programs.programsFor(5, {}, false, false, false);
  ASSERT_TRUE(programs.request(5, rainbow, false, false, false));
  programs.programsFor(5, rainbow, false, false, false);
  ASSERT_TRUE(programs.request(5, rainbow, false, false, false));
  EXPECT_EQ(programs.program(5, rainbow).label(), "rimflare-style-5-specialised-rainbow");
  EXPECT_EQ(programs.state(5, ProgramVariant{}), State::kNotStarted);
  programs.programsFor(5, rainbow, false, false, false);
  ASSERT_TRUE(programs.request(5, rainbow, false, false, false));
  StylePrograms::FramePrograms frame = programs.programsFor(5, rainbow, false, false, false);
  EXPECT_EQ(frame.seams, &programs.program(5, rainbow));
  EXPECT_EQ(frame.outsideSeams, nullptr);
  // Back to an earlier style, now a new one again: its general program is there, so its first
  // frame builds its specialised program for these settings.
  ASSERT_TRUE(programs.request(0, rainbow, true, false, false));
  EXPECT_EQ(programs.state(0, {true, false, false}), State::kReady);
  programs.release();
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

// An offline render waits for every build in the frame that asks: the specialised programs draw at
// once, and the general program, which draws no part, is handed out once to be drawn with no
// effect, so that a driver generating its code at the first draw has done so before a live change.
TEST_F(StyleProgramsTest, WaitingForTheBuildsTheSpecialisedProgramsDrawAndTheGeneralOneIsPrimedOnce) {
  StylePrograms programs;
  programs.create(false);
  const ProgramVariant rainbow{true, false, true};
  ASSERT_TRUE(programs.request(5, rainbow, false, false, true));
  StylePrograms::FramePrograms frame = programs.programsFor(5, rainbow, false, false, true);
  EXPECT_EQ(frame.seams, &programs.program(5, rainbow));
  EXPECT_EQ(frame.outsideSeams, nullptr);
  EXPECT_EQ(frame.prime, &programs.generalProgram(5));
  EXPECT_EQ(programs.programsFor(5, rainbow, false, false, true).prime, nullptr);
  programs.release();
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

// With the all-styles program forced (the benchmarks compare against it): no style gets a program
// of its own, and the all-styles program draws them all.
TEST_F(StyleProgramsTest, WithTheAllStylesProgramForcedItDrawsEveryStyle) {
  StylePrograms::allowPerStylePrograms(false);
  Instance instance;
  ASSERT_TRUE(instance.initialised());
  for (int style : {0, 14, 32}) {
    EXPECT_GT(light(instance.frameOnceBuilt(style)), 1.0f) << style;
    EXPECT_EQ(instance.programs().generalState(style), State::kNotStarted) << style;
    EXPECT_EQ(instance.programs().generalProgram(style).program(), 0u) << style;
  }
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

TEST_F(StyleProgramsTest, DeInitialiseDeletesTheStyleProgramsAndAReinitialiseBuildsThemAgain) {
  auto instance = std::make_unique<Instance>();
  ASSERT_TRUE(instance->initialised());
  instance->frameOnceBuilt(4);
  instance->frameOnceBuilt(9);
  const GLuint four = instance->programs().generalProgram(4).program();
  const GLuint nine = instance->programs().generalProgram(9).program();
  const GLuint nineSpecialised = instance->programs().program(9, plainPart(9)).program();
  ASSERT_TRUE(glIsProgram(four));
  ASSERT_TRUE(glIsProgram(nine));
  ASSERT_TRUE(glIsProgram(nineSpecialised));

  Rimflare& plugin = instance->plugin();
  plugin.deInitGl();
  EXPECT_FALSE(glIsProgram(four));
  EXPECT_FALSE(glIsProgram(nine));
  EXPECT_FALSE(glIsProgram(nineSpecialised));
  EXPECT_EQ(instance->programs().generalState(4), State::kNotStarted);
  EXPECT_EQ(instance->programs().generalProgram(9).program(), 0u);
  EXPECT_EQ(instance->programs().state(9, plainPart(9)), State::kNotStarted);

  const ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  ASSERT_EQ(plugin.initGl(&viewport), ffgl::FF_SUCCESS);
  EXPECT_GT(light(instance->frameOnceBuilt(9)), 1.0f);
  EXPECT_EQ(instance->programs().generalState(9), State::kReady);
  EXPECT_EQ(instance->programs().generalState(4), State::kNotStarted);
  instance.reset();  // de-initialises again
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

}  // namespace
}  // namespace fx
