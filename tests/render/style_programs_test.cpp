// Each style's own program, seen from inside the renderer (this process links it): built when the
// style is first drawn, drawing from then on, kept until GL de-initialise, and a broken one leaves
// its style with the all-styles program and one log line. Readiness is read from the renderer's
// own record, frame by frame, never waited for with a clock.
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

  // Draws `style` until its own program has left the compiling state; the last frame is returned.
  std::vector<float> frameOnceBuilt(int style) {
    set(plugin_.params().style, static_cast<float>(style));
    std::vector<float> pixels = frame();
    for (int i = 1; i < kMaxFramesToBuild && programs().state(style) == State::kCompiling; ++i) pixels = frame();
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

class StyleProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
    ASSERT_TRUE(host::sharedContext().makeCurrent());
    if (!ShaderProgram::parallelCompileSupported()) GTEST_SKIP() << "no parallel shader compile on this GL";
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

TEST_F(StyleProgramsTest, EveryStyleGetsItsOwnProgramWhichKeepsDrawingIt) {
  Instance instance;
  ASSERT_TRUE(instance.initialised());
  for (int style = 0; style < static_cast<int>(kStyleCount); ++style) {
    EXPECT_EQ(instance.programs().state(style), State::kNotStarted) << style;
  }
  std::vector<GLuint> names;
  for (int style = 0; style < static_cast<int>(kStyleCount); ++style) {
    EXPECT_GT(light(instance.frameOnceBuilt(style)), 1.0f) << style;
    ASSERT_EQ(instance.programs().state(style), State::kReady) << style;
    const GLuint own = instance.programs().program(style).program();
    ASSERT_NE(own, 0u) << style;
    // The index is built in: the program has no uStyle for the renderer to set.
    EXPECT_EQ(glGetUniformLocation(own, "uStyle"), -1) << style;
    EXPECT_GE(glGetUniformLocation(own, "uSliceData"), 0) << style;
    names.push_back(own);
  }
  std::vector<GLuint> distinct = names;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());

  // Back to earlier styles: the finished programs are used again, not rebuilt.
  for (int style : {0, 17, 32}) {
    instance.frameOnceBuilt(style);
    EXPECT_EQ(instance.programs().program(style).program(), names[static_cast<size_t>(style)]) << style;
  }
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

// Where the driver is asked to compile on the calling thread (as the render tool and the library
// test ask), the build started by a style's first frame is finished in that frame, and the style's
// own program draws it.
TEST_F(StyleProgramsTest, WithSynchronousCompilesTheOwnProgramDrawsTheStylesFirstFrame) {
  ASSERT_TRUE(host::requestSynchronousShaderCompiles());
  Instance instance;
  ASSERT_TRUE(instance.initialised());
  for (int style : {3, 20, 31}) {
    instance.set(instance.plugin().params().style, static_cast<float>(style));
    EXPECT_GT(light(instance.frame()), 1.0f) << style;
    EXPECT_EQ(instance.programs().state(style), State::kReady) << style;
  }
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

// A style that fails to build is drawn by the all-styles program for good: one line in the log,
// no retry, and the same picture its own program would draw, with every uniform set on whichever
// program draws (custom colours, direction, glow, pattern size, brightness, opacity, time).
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
    EXPECT_EQ(healthy.programs().state(style), State::kReady) << style;
  }

  // Builds started from here on fail.
  StylePrograms::overrideFragmentSource("#version 410 core\nout vec4 c;\nvoid main() { c = nope; }\n");
  Instance broken;
  ASSERT_TRUE(broken.initialised());  // the all-styles program is unaffected
  configure(broken);
  for (size_t i = 0; i < styles.size(); ++i) {
    const std::vector<float> shared = broken.frameOnceBuilt(styles[i]);
    EXPECT_EQ(broken.programs().state(styles[i]), State::kFailed) << styles[i];
    EXPECT_GT(light(shared), 1.0f) << styles[i];
    EXPECT_LE(maxDifference(own[i], shared), 1.0f / 255.0f) << styles[i];
  }
  // A frame per style more: the failure is not tried again and not logged again.
  for (int style : styles) broken.frameOnceBuilt(style);

  // The configuring frame drew the default style, Ice Neon: its build failed first.
  ASSERT_EQ(gLines.size(), 5u) << testing::PrintToString(gLines);
  const std::string expected = "KORVA program 'rimflare-style-14' build failed - style 14 stays on program 'rimflare': fs: ";
  EXPECT_EQ(gLines[2].substr(0, expected.size()), expected) << gLines[2];
  EXPECT_NE(gLines[2].find("nope"), std::string::npos) << gLines[2];
}

// From its second frame a style that follows the path draws the mesh outside its seam windows with
// its program without the seam blend; where that program fails to build, one line says so and the
// picture stays as the style's own program draws it.
TEST_F(StyleProgramsTest, AFailedProgramOutsideTheSeamWindowsLeavesTheWholeMeshToTheStyle) {
  Instance instance;
  ASSERT_TRUE(instance.initialised());
  const int redGoldFire = 14;
  const ProgramVariant outsideSeams{false, false, false};
  // A still picture: the style's clock stopped, every slice always on.
  instance.set(instance.plugin().params().speed, 0.0f);
  instance.set(instance.plugin().params().mode, static_cast<float>(kModeAlwaysOn));
  const std::vector<float> first = instance.frameOnceBuilt(redGoldFire);
  ASSERT_EQ(instance.programs().state(redGoldFire), State::kReady);
  EXPECT_EQ(instance.programs().state(redGoldFire, outsideSeams), State::kNotStarted);

  StylePrograms::overrideFragmentSource("#version 410 core\nvoid main() { nope }\n");
  std::vector<float> later;
  for (int i = 0; i < kMaxFramesToBuild && instance.programs().state(redGoldFire, outsideSeams) != State::kFailed; ++i) {
    later = instance.frame();
  }
  EXPECT_EQ(instance.programs().state(redGoldFire, outsideSeams), State::kFailed);
  later = instance.frame();
  EXPECT_LE(maxDifference(first, later), 1e-5f);
  ASSERT_EQ(gLines.size(), 1u) << testing::PrintToString(gLines);
  EXPECT_NE(gLines[0].find("'rimflare-style-14-no-seam' build failed"), std::string::npos) << gLines[0];
}

// Without background compiles the frame that first draws a style builds that style's program in
// the variant asked for, and only that one: the program is ready when the call returns.
TEST_F(StyleProgramsTest, WithoutBackgroundCompilesTheFirstRequestBuildsTheStylesOwnProgram) {
  StylePrograms programs;
  programs.create(false);
  const ProgramVariant rainbow{true, false};
  const ProgramVariant drawIn{false, true};
  for (int style : {0, 19, 32}) {
    for (const ProgramVariant variant : {ProgramVariant{}, rainbow, drawIn}) {
      EXPECT_EQ(programs.state(style, variant), State::kNotStarted) << style;
      EXPECT_FALSE(programs.settled(style, variant)) << style;
      const ShaderProgram* program = programs.programFor(style, variant, false);
      ASSERT_NE(program, nullptr) << style;
      EXPECT_EQ(program, &programs.program(style, variant)) << style;
      EXPECT_EQ(programs.state(style, variant), State::kReady) << style;
      EXPECT_TRUE(programs.settled(style, variant)) << style;
    }
    EXPECT_EQ(programs.state(style, {true, true}), State::kNotStarted) << style;
    EXPECT_NE(programs.program(style, rainbow).program(), programs.program(style).program()) << style;
  }
  EXPECT_EQ(programs.program(19, rainbow).label(), "rimflare-style-19-rainbow");
  EXPECT_EQ(programs.program(19, drawIn).label(), "rimflare-style-19-draw-in");
  const ProgramVariant noSeam{false, false, false};
  ASSERT_NE(programs.programFor(19, noSeam, false), nullptr);
  EXPECT_EQ(programs.program(19, noSeam).label(), "rimflare-style-19-no-seam");
  EXPECT_EQ(programs.state(1), State::kNotStarted);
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
    EXPECT_EQ(instance.programs().state(style), State::kNotStarted) << style;
    EXPECT_EQ(instance.programs().program(style).program(), 0u) << style;
  }
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

TEST_F(StyleProgramsTest, DeInitialiseDeletesTheStyleProgramsAndAReinitialiseBuildsThemAgain) {
  auto instance = std::make_unique<Instance>();
  ASSERT_TRUE(instance->initialised());
  instance->frameOnceBuilt(4);
  instance->frameOnceBuilt(9);
  const GLuint four = instance->programs().program(4).program();
  const GLuint nine = instance->programs().program(9).program();
  ASSERT_TRUE(glIsProgram(four));
  ASSERT_TRUE(glIsProgram(nine));

  Rimflare& plugin = instance->plugin();
  plugin.deInitGl();
  EXPECT_FALSE(glIsProgram(four));
  EXPECT_FALSE(glIsProgram(nine));
  EXPECT_EQ(instance->programs().state(4), State::kNotStarted);
  EXPECT_EQ(instance->programs().program(9).program(), 0u);

  const ffgl::FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  ASSERT_EQ(plugin.initGl(&viewport), ffgl::FF_SUCCESS);
  EXPECT_GT(light(instance->frameOnceBuilt(9)), 1.0f);
  EXPECT_EQ(instance->programs().state(9), State::kReady);
  EXPECT_EQ(instance->programs().state(4), State::kNotStarted);
  instance.reset();  // de-initialises again
  EXPECT_TRUE(gLines.empty()) << testing::PrintToString(gLines);
}

}  // namespace
}  // namespace fx
