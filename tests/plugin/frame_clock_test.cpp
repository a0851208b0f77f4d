// The frame operation of the plugin base: clock, beat tracking, inputs and its failure cases, on a
// real GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/egl_context.h"
#include "host/textures.h"
#include "plugin/offline_render_host.h"
#include "render/animation.h"
#include "tests/plugin/probe_plugin.h"

namespace {

using fx::ffgl::FFGLTextureStruct;
using fx::ffgl::FFGLViewportStruct;
using fx::ffgl::ProcessOpenGLStruct;
using fx::test::ManualClock;
using fx::test::ProbePlugin;

class FrameClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
    target = std::make_unique<fx::host::RenderTarget>(64, 36);
    const FFGLViewportStruct viewport{0, 0, 64, 36};
    ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  }
  void TearDown() override {
    plugin.deInitGl();
    target.reset();
  }

  // One frame with the given inputs (none by default) at clock reading `at`.
  bool frameAt(double at, std::vector<FFGLTextureStruct*> inputs = {}) {
    ManualClock::now = at;
    ProcessOpenGLStruct record{static_cast<fx::ffgl::FFUInt32>(inputs.size()), inputs.data(), target->fbo()};
    return plugin.processOpenGl(&record) == fx::ffgl::FF_SUCCESS;
  }

  ManualClock clock;
  ProbePlugin plugin;
  std::unique_ptr<fx::host::RenderTarget> target;
};

TEST_F(FrameClock, FirstFrameCountsOneSixtiethThenMeasuredStepsClampedToAQuarterSecond) {
  ASSERT_TRUE(frameAt(5000.0));  // wall time of the first frame does not matter
  EXPECT_EQ(plugin.deltaSeconds(), 1.0f / 60.0f);
  EXPECT_EQ(plugin.elapsedSeconds(), static_cast<double>(0.016666668f));

  ASSERT_TRUE(frameAt(5000.1));
  EXPECT_NEAR(plugin.deltaSeconds(), 0.1f, 1e-5f);

  ASSERT_TRUE(frameAt(5002.1));  // a 2 s pause counts as 0.25 s
  EXPECT_EQ(plugin.deltaSeconds(), 0.25f);

  ASSERT_TRUE(frameAt(5001.0));  // a backwards step counts as 0
  EXPECT_EQ(plugin.deltaSeconds(), 0.0f);
  EXPECT_NEAR(plugin.elapsedSeconds(), 0.016666668 + 0.1 + 0.25, 1e-5);
  EXPECT_EQ(plugin.frameCount(), 4u);
  EXPECT_EQ(plugin.renders, 4);
}

struct BeatCase {
  std::vector<float> phases;  // bar phase set before each frame
  int beatIndex;
  double beatCount;
  double beatPosition;
};

class BeatTracking : public FrameClock, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(BeatTracking, CountsOneBeatPerChangeOfBeatIndex) {
  double at = 1.0;
  for (const float phase : GetParam().phases) {
    plugin.setBeatInfo(120.0f, phase);
    ASSERT_TRUE(frameAt(at += 0.01));
  }
  EXPECT_EQ(plugin.beatIndex(), GetParam().beatIndex);
  EXPECT_DOUBLE_EQ(plugin.beatCount(), GetParam().beatCount);
  EXPECT_NEAR(plugin.beatPosition(), GetParam().beatPosition, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, BeatTracking,
    ::testing::Values(BeatCase{{0.2f}, 0, 0.0, 0.8},              // the first frame counts no beat
                      BeatCase{{0.6f}, 2, 0.0, 0.4},              // nor when it starts mid-bar
                      BeatCase{{0.2f, 0.3f}, 1, 1.0, 1.2},        // 0.2 -> 0.3 crosses into beat 1
                      BeatCase{{0.9f, 0.05f}, 0, 1.0, 1.2},       // the bar wrap counts one beat
                      BeatCase{{0.05f, 0.8f}, 3, 1.0, 1.2},       // a jump of three beats counts one
                      BeatCase{{0.1f, 0.15f, 0.2f}, 0, 0.0, 0.8},  // same beat: nothing counted
                      BeatCase{{0.3f, 0.28f}, 1, 0.0, 0.2},        // a phase behind holds the position
                      BeatCase{{0.3f, 0.28f, 0.29f, 0.31f}, 1, 0.0, 0.24},  // ... until the phase passes it
                      // A step back over the start of the beat is held too, and the beat is counted once.
                      BeatCase{{0.26f, 0.24f}, 1, 0.0, 0.04},
                      BeatCase{{0.26f, 0.24f, 0.255f, 0.27f}, 1, 0.0, 0.08},
                      BeatCase{{0.1f, 0.3f, 0.55f, 0.8f, 0.05f}, 0, 4.0, 4.2}));

TEST_F(FrameClock, BeatInfoKeepsTempoInsideTheOpenRangeAndOnlyTheFractionOfThePhase) {
  struct Case {
    float bpm;
    float phase;
    float expectedBpm;
    float expectedPhase;
  };
  const float nan = std::nanf("");
  const float inf = INFINITY;
  const Case cases[] = {
      {999.9f, 1.75f, 999.9f, 0.75f},   // 999.9 accepted; 1.75 keeps its fraction
      {1000.0f, 0.5f, 999.9f, 0.5f},    // 1000 ignored
      {0.5f, -0.25f, 999.9f, 0.75f},    // 0.5 ignored; a negative phase wraps
      {1.0f, nan, 999.9f, 0.75f},       // 1 ignored; NaN phase leaves the phase
      {nan, 3.0f, 999.9f, 0.0f},        // NaN tempo ignored
      {inf, 1e9f, 999.9f, 0.0f},        // beyond 2^23 a phase has no fraction
      {128.0f, -1e-9f, 128.0f, 0.0f},   // a tiny negative phase stays below 1
  };
  for (const Case& c : cases) {
    plugin.setBeatInfo(c.bpm, c.phase);
    EXPECT_FLOAT_EQ(plugin.bpm(), c.expectedBpm) << c.bpm << " " << c.phase;
    EXPECT_FLOAT_EQ(plugin.barPhase(), c.expectedPhase) << c.bpm << " " << c.phase;
    EXPECT_LT(plugin.barPhase(), 1.0f);
  }
}

TEST_F(FrameClock, TakesTheFirstInputAndItsUsedPartOfTheTexture) {
  FFGLTextureStruct hd{1920, 1080, 2048, 2048, 77};
  FFGLTextureStruct other{16, 16, 16, 16, 78};
  ASSERT_TRUE(frameAt(1.0, {&hd, &other}));
  EXPECT_EQ(plugin.inputTexture(), 77u);
  EXPECT_EQ(plugin.inputWidth(), 1920);
  EXPECT_EQ(plugin.maxUV()[0], 0.9375f);
  EXPECT_EQ(plugin.maxUV()[1], 0.52734375f);

  FFGLTextureStruct noHardwareSize{100, 50, 0, 0, 79};
  ASSERT_TRUE(frameAt(1.1, {&noHardwareSize}));
  EXPECT_EQ(plugin.maxUV()[0], 1.0f);
  EXPECT_EQ(plugin.maxUV()[1], 1.0f);

  ASSERT_TRUE(frameAt(1.2, {nullptr}));
  EXPECT_EQ(plugin.inputTexture(), 0u);
  ASSERT_TRUE(frameAt(1.3));
  EXPECT_EQ(plugin.inputTexture(), 0u);
  EXPECT_EQ(plugin.maxUV()[0], 1.0f);
  EXPECT_EQ(plugin.maxUV()[1], 1.0f);
  EXPECT_EQ(plugin.outputWidth(), 64);
  EXPECT_EQ(plugin.outputHeight(), 36);
}

TEST_F(FrameClock, AFrameThatCannotDrawLeavesClockAndCountUntouched) {
  ASSERT_TRUE(frameAt(1.0));
  const double elapsed = plugin.elapsedSeconds();

  const FFGLViewportStruct noWidth{0, 0, 0, 36};
  plugin.resize(&noWidth);
  EXPECT_FALSE(frameAt(1.1));
  const FFGLViewportStruct tooWide{0, 0, 0x80000000u, 36};  // negative as a signed width
  plugin.resize(&tooWide);
  EXPECT_FALSE(frameAt(1.15));
  EXPECT_EQ(plugin.processOpenGl(nullptr), fx::ffgl::FF_FAIL);
  EXPECT_EQ(plugin.frameCount(), 1u);
  EXPECT_EQ(plugin.elapsedSeconds(), elapsed);
  EXPECT_EQ(plugin.renders, 1);

  // A null viewport on resize keeps the last one; a good one makes frames work again.
  EXPECT_EQ(plugin.resize(nullptr), fx::ffgl::FF_SUCCESS);
  const FFGLViewportStruct good{0, 0, 32, 18};
  plugin.resize(&good);
  ASSERT_TRUE(frameAt(1.2));
  EXPECT_EQ(plugin.outputWidth(), 32);
  EXPECT_NEAR(plugin.deltaSeconds(), 0.2f, 1e-5f);  // measured from the last drawn frame
}

TEST_F(FrameClock, HostTimeDoesNotDriveTheClockOfALiveHost) {
  plugin.setHostInfo("Arena", "7.0");
  ASSERT_TRUE(frameAt(1.0));
  EXPECT_EQ(plugin.setTime(1000.0), fx::ffgl::FF_SUCCESS);
  ASSERT_TRUE(frameAt(1.1));
  EXPECT_NEAR(plugin.deltaSeconds(), 0.1f, 1e-5f);
}

// The render tool names itself through the host info and draws offline: its frames take however
// long they take, and the clock follows the host time it sends with each one.
TEST_F(FrameClock, AnOfflineRenderFollowsTheHostTimeWithTheSameFirstStepAndClamp) {
  plugin.setHostInfo(fx::kOfflineRenderHostName, "1.0");
  struct Step {
    double hostTime;
    double wallTime;  // ignored
    float delta;
  };
  const Step steps[] = {
      {7.0, 1.0, 1.0f / 60.0f},  // the first frame counts 1/60 s whatever the time
      {7.04, 9.0, 0.04f},
      {7.04, 9.5, 0.0f},         // the same time again: a frame without motion
      {9.0, 9.6, 0.25f},         // a jump counts as at most 0.25 s
      {8.0, 9.7, 0.0f},          // a step backwards counts as 0
      {std::nan(""), 9.8, 0.0f}, // a time that is not a number counts as no time
      {8.1, 9.9, 0.1f},          // measured from the last time that was a number
  };
  double elapsed = 0.0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.hostTime);
    plugin.setTime(step.hostTime);
    ASSERT_TRUE(frameAt(step.wallTime));
    EXPECT_NEAR(plugin.deltaSeconds(), step.delta, 1e-6f);
    elapsed += plugin.deltaSeconds();
  }
  EXPECT_DOUBLE_EQ(plugin.elapsedSeconds(), elapsed);

  // Named otherwise, the instance goes back to the wall clock, starting afresh.
  plugin.setHostInfo("Arena", "7.0");
  ASSERT_TRUE(frameAt(20.0));
  EXPECT_EQ(plugin.deltaSeconds(), 1.0f / 60.0f);
  ASSERT_TRUE(frameAt(20.1));
  EXPECT_NEAR(plugin.deltaSeconds(), 0.1f, 1e-5f);
}

// A host that never sends beat info still gets moving beat modes: the beat runs on the frame
// clock at the tempo (120 unless a beat info without a usable phase set another).
TEST_F(FrameClock, WithoutBeatInfoTheBeatRunsOnTheFrameClockAtTheTempo) {
  struct Step {
    double at;
    float tempoOnly;  // 0: nothing sent; else beat info with this tempo and a phase that is NaN
    double beatPosition;
    double beatCount;
    int beatIndex;
  };
  const double first = 2.0 / 60.0;  // 1/60 s at 2 beats a second
  const Step steps[] = {
      {10.0, 0.0f, first, 0.0, 0},
      {10.25, 0.0f, first + 0.5, 0.0, 0},
      {10.5, 0.0f, first + 1.0, 1.0, 1},
      {13.0, 0.0f, first + 1.5, 1.0, 1},          // a long pause counts as 0.25 s
      {13.25, 0.0f, first + 2.0, 2.0, 2},
      {13.5, 0.0f, first + 2.5, 2.0, 2},
      {13.75, 0.0f, first + 3.0, 3.0, 3},
      {14.0, 60.0f, first + 3.25, 3.0, 3},       // a tempo alone changes the pace
      {14.25, 0.0f, first + 3.5, 3.0, 3},
      {16.0, 0.0f, first + 3.75, 3.0, 3},
      {16.25, 0.0f, first + 4.0, 4.0, 0},         // the fifth beat is beat 0 of the next bar
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    if (step.tempoOnly > 0.0f) plugin.setBeatInfo(step.tempoOnly, std::nanf(""));
    ASSERT_TRUE(frameAt(step.at));
    EXPECT_NEAR(plugin.beatPosition(), step.beatPosition, 1e-6);
    EXPECT_DOUBLE_EQ(plugin.beatCount(), step.beatCount);
    EXPECT_EQ(plugin.beatIndex(), step.beatIndex);
  }
}

struct TakeOverCase {
  float hostPhase;  // the host's first bar phase, after the own beat reached 2.53 (beat index 2)
  double beatCount;
  double beatPosition;
};

class HostBeatTakesOver : public FrameClock, public ::testing::WithParamInterface<TakeOverCase> {};

// From the host's first bar phase on, its beat index rules as for any host; the count goes on
// from where the plugin's own beat had got to, and a phase behind the own beat's position holds
// the position where it is: the beat never runs backwards.
TEST_P(HostBeatTakesOver, FromTheCountTheOwnBeatReached) {
  for (const double at : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25}) ASSERT_TRUE(frameAt(at));
  ASSERT_DOUBLE_EQ(plugin.beatCount(), 2.0);
  ASSERT_NEAR(plugin.beatPosition(), 2.0 / 60.0 + 2.5, 1e-6);

  plugin.setBeatInfo(120.0f, GetParam().hostPhase);
  ASSERT_TRUE(frameAt(2.5));
  EXPECT_DOUBLE_EQ(plugin.beatCount(), GetParam().beatCount);
  EXPECT_NEAR(plugin.beatPosition(), GetParam().beatPosition, 1e-6);

  // The host's phase alone moves the beat now, not the clock.
  ASSERT_TRUE(frameAt(2.75));
  EXPECT_NEAR(plugin.beatPosition(), GetParam().beatPosition, 1e-6);
  plugin.setBeatInfo(120.0f, GetParam().hostPhase + 0.25f);
  ASSERT_TRUE(frameAt(3.0));
  EXPECT_DOUBLE_EQ(plugin.beatCount(), GetParam().beatCount + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Phases, HostBeatTakesOver,
                         ::testing::Values(TakeOverCase{0.1f, 3.0, 3.4},    // another beat: one more
                                           TakeOverCase{0.8f, 3.0, 3.2},
                                           // The same beat index, ahead of the own beat: followed.
                                           TakeOverCase{0.7f, 2.0, 2.8},
                                           // The same beat index, behind the own beat: held.
                                           TakeOverCase{0.55f, 2.0, 2.0 / 60.0 + 2.5},
                                           TakeOverCase{0.0f, 3.0, 3.0}));

// A host whose phase wobbles back and forth around a steady advance (late and early deliveries)
// never moves the beat back, and counts each of its beats once: "Chase" (one beat a turn) takes
// one turn per beat, always forward.
TEST_F(FrameClock, AWobblingHostPhaseNeverMovesTheBeatBack) {
  const std::vector<fx::SliceOutline> columns = fx::buildSliceOutlines(fx::kLayoutColumns, nullptr, 400, 100, 4, 1, 0.0f);
  const std::vector<std::uint8_t> all(columns.size(), 1);
  const std::vector<float> zeros(2 * columns.size(), 0.0f);
  const fx::SliceDataSource slices{columns, all, all, zeros, zeros};
  fx::AnimationInputs chase;
  chase.mode = fx::kModeChase;
  fx::AnimationState state;
  std::vector<float> texels;
  int turns = 0;

  const float wobble[] = {0.0f, -0.02f, 0.015f, -0.01f, 0.03f, -0.03f, 0.0f};
  double previous = -1.0;
  double at = 1.0;
  constexpr int kFrames = 400;
  for (int frame = 0; frame < kFrames; ++frame) {
    // 0.01 bar a frame: a beat every 25 frames.
    const float phase = 0.01f * static_cast<float>(frame) + wobble[frame % 7];
    plugin.setBeatInfo(120.0f, phase);
    ASSERT_TRUE(frameAt(at += 0.01));
    EXPECT_GE(plugin.beatPosition(), previous) << "frame " << frame << ", phase " << phase;
    previous = plugin.beatPosition();

    chase.beatPosition = plugin.beatPosition();
    chase.elapsedSeconds = plugin.elapsedSeconds();
    const std::int32_t period = state.lastPeriodIndex;
    fx::computeSliceData(columns.size(), slices, chase, state, texels);
    if (state.lastPeriodIndex != period) {
      ++turns;
      EXPECT_GT(state.lastPeriodIndex, period) << "frame " << frame;
    }
  }
  // Four bars of four beats: the first frame counts none, but takes the first turn.
  EXPECT_DOUBLE_EQ(plugin.beatCount(), 15.0);
  EXPECT_EQ(turns, 16);
}

// The host's beats from `from` to `to` in half beats.
std::vector<double> halfBeats(double from, double to) {
  std::vector<double> beats;
  for (double beat = from; beat <= to; beat += 0.5) beats.push_back(beat);
  return beats;
}

std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The beat and its bar offset, laid out by "Beat Rate" as the renderer lays them, one frame at a
// time: which frames take a period step (a "Chase" turn, a "Random" pick, a "Flash On Beat" flash).
class HostBarGrid : public FrameClock {
 protected:
  struct GridFrame {
    bool stepped;        // the frame took a period step
    std::int32_t period;  // the period it stands in
    float flash;         // the "Flash On Beat" envelope
  };

  HostBarGrid() {
    inputs_.mode = fx::kModeFlashOnBeat;
    inputs_.decay = 0.1f;
  }

  // One frame with the host `hostBeat` beats past the start of one of its bars.
  GridFrame frameOnHostBeat(double hostBeat, int beatRate) {
    plugin.setBeatInfo(120.0f, static_cast<float>(std::fmod(hostBeat, 4.0) / 4.0));
    return frameAfter(0.01, beatRate);
  }

  // One frame `seconds` after the previous one, without beat info.
  GridFrame frameAfter(double seconds, int beatRate) {
    EXPECT_TRUE(frameAt(at_ += seconds));
    inputs_.beatRate = beatRate;
    inputs_.elapsedSeconds = plugin.elapsedSeconds();
    inputs_.beatPosition = plugin.beatPosition();
    inputs_.barOffset = plugin.barOffset();
    const std::int32_t before = state_.lastPeriodIndex;
    fx::computeSliceData(slice_.size(), {slice_, on_, on_, zeros_, zeros_}, inputs_, state_, texels_);
    return {state_.lastPeriodIndex != before, state_.lastPeriodIndex, texels_[1]};
  }

 private:
  const std::vector<fx::SliceOutline> slice_ = fx::buildSliceOutlines(fx::kLayoutFullFrame, nullptr, 64, 36, 1, 1, 0.0f);
  const std::vector<std::uint8_t> on_ = {1};
  const std::vector<float> zeros_ = {0.0f, 0.0f};
  fx::AnimationInputs inputs_;
  fx::AnimationState state_;
  std::vector<float> texels_;
  double at_ = 1.0;
};

constexpr double kBeatsPerPeriod[] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};

// The beat of the host's bar, 0 to 3, on which the effect draws its first frame, and "Beat Rate".
class GridFromTheFirstFrame : public HostBarGrid, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Wherever in the host's bar the effect starts, the periods start on the host's beats: "1 Bar" on
// its first beat, "2 Beats" on its first and third, "2 Bars" on the first of every second bar from
// the bar the effect started in; a beat or less on every beat as it divides them, its period the
// beat count's alone.
TEST_P(GridFromTheFirstFrame, PeriodsStartOnTheHostsBeats) {
  const auto [hostBeat, beatRate] = GetParam();
  const double beatsPerPeriod = kBeatsPerPeriod[beatRate];
  const double first = hostBeat + 0.5;
  frameOnHostBeat(first, beatRate);
  for (const double beat : halfBeats(first + 0.5, 20.0)) {
    SCOPED_TRACE(beat);
    const GridFrame frame = frameOnHostBeat(beat, beatRate);
    const bool periodStart = std::fmod(beat, beatsPerPeriod) == 0.0;
    EXPECT_EQ(frame.stepped, periodStart);
    if (beat == std::floor(beat)) {
      if (periodStart) {
        EXPECT_EQ(frame.flash, 1.0f);
      } else {
        EXPECT_LT(frame.flash, 0.01f);
      }
    }
    if (beatsPerPeriod <= 1.0) {
      EXPECT_EQ(frame.period, static_cast<std::int32_t>(std::floor(plugin.beatPosition() / beatsPerPeriod)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBeatAndRate, GridFromTheFirstFrame,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 6)),
                         [](const auto& info) {
                           return "addedOnBeat" + std::to_string(std::get<0>(info.param)) + "Rate" +
                                  std::to_string(std::get<1>(info.param));
                         });

struct TransportJump {
  const char* label;
  int beatRate;
  std::vector<double> hostBeats;  // one frame on each
  std::vector<double> steps;      // the host beats of the frames that take a period step, after the first
};
void PrintTo(const TransportJump& jump, std::ostream* out) { *out << jump.label; }

class GridAfterAJump : public HostBarGrid, public ::testing::WithParamInterface<TransportJump> {};

// After a jump of the host's transport the grid finds the host's bar again: the periods start on
// its beats from the next period start on. A jump that lands inside a period not yet stepped steps
// at once; the period never goes back and no period is stepped twice.
TEST_P(GridAfterAJump, FindsTheHostsBarAgainWithoutSteppingBack) {
  const std::vector<double>& beats = GetParam().hostBeats;
  std::vector<double> steps;
  std::int32_t period = frameOnHostBeat(beats.front(), GetParam().beatRate).period;
  for (size_t i = 1; i < beats.size(); ++i) {
    SCOPED_TRACE(beats[i]);
    const GridFrame frame = frameOnHostBeat(beats[i], GetParam().beatRate);
    EXPECT_GE(frame.period, period);
    if (frame.stepped) {
      EXPECT_GT(frame.period, period);
      steps.push_back(beats[i]);
      // A period that starts on this beat (not one the jump landed in) flashes now.
      if (std::fmod(beats[i], kBeatsPerPeriod[GetParam().beatRate]) == 0.0) {
        EXPECT_EQ(frame.flash, 1.0f);
      }
    }
    period = frame.period;
  }
  EXPECT_EQ(steps, GetParam().steps);
}

// The effect starts on the host's third beat (2.5 beats into a bar). "2 Beats" is rate 3, "1 Bar" 4.
const std::vector<double> kUntilBeat9 = halfBeats(2.5, 9.5);
INSTANTIATE_TEST_SUITE_P(
    Jumps, GridAfterAJump,
    ::testing::Values(
        TransportJump{"sixBeatsOnOneBar", 4, joined(kUntilBeat9, halfBeats(15.5, 24.5)), {4, 8, 16, 20, 24}},
        TransportJump{"sixBeatsOnTwoBeats", 3, joined(kUntilBeat9, halfBeats(15.5, 24.5)),
                      {4, 6, 8, 15.5, 16, 18, 20, 22, 24}},
        TransportJump{"restartOneBar", 4, joined(kUntilBeat9, halfBeats(0.0, 8.5)), {4, 8, 0, 4, 8}},
        TransportJump{"restartTwoBeats", 3, joined(kUntilBeat9, halfBeats(0.0, 8.5)),
                      {4, 6, 8, 0, 2, 4, 6, 8}},
        // Frames dropped for a beat and a half.
        TransportJump{"droppedFramesOneBar", 4, joined(kUntilBeat9, halfBeats(11.0, 17.0)), {4, 8, 12, 16}},
        TransportJump{"droppedFramesTwoBeats", 3, joined(kUntilBeat9, halfBeats(11.0, 17.0)),
                      {4, 6, 8, 11, 12, 14, 16}},
        // A loop point five beats back, landing half a beat into a bar.
        TransportJump{"loopBackOneBar", 4, joined(halfBeats(2.5, 13.5), halfBeats(8.5, 16.5)),
                      {4, 8, 12, 8.5, 12, 16}},
        TransportJump{"loopBackTwoBeats", 3,
                      joined(halfBeats(2.5, 13.5), halfBeats(8.5, 16.5)),
                      {4, 6, 8, 10, 12, 8.5, 10, 12, 14, 16}},
        // Back over the bar's first beat by less than half a beat: held, and the bar is not stepped again.
        TransportJump{"aLittleBackOneBar", 4, joined(halfBeats(2.5, 8.0), {7.8, 8.0, 8.5, 9.0, 12.0}),
                      {4, 8, 12}},
        TransportJump{"aLittleBackTwoBeats", 3,
                      joined(halfBeats(2.5, 8.0), {7.8, 8.0, 8.5, 9.0, 10.0, 12.0}), {4, 6, 8, 10, 12}}),
    [](const auto& info) { return std::string(info.param.label); });

// "2 Bars" has no bar number from the host: its pairs of bars count from the bar the effect
// started in, and go on counting bars over a jump.
TEST_F(HostBarGrid, TwoBarsPairTheBarsFromTheFirstBarSeen) {
  constexpr int kTwoBars = 5;
  std::vector<double> steps;
  for (const double beat : joined(halfBeats(1.5, 21.5), halfBeats(27.5, 44.0))) {
    if (frameOnHostBeat(beat, kTwoBars).stepped) steps.push_back(beat);
  }
  // The first frame steps into the first pair. The jump of six beats lands inside the host's bar 6
  // (beats 24 to 28), which the grid counts as the rest of the bar it was in: its next bar, and its
  // next pair, start on the host's beat 28.
  EXPECT_EQ(steps, (std::vector<double>{1.5, 8, 16, 28, 36, 44}));
}

// Without beat info the plugin's own count is the bar: "1 Bar" steps on every fourth beat it counts.
TEST_F(HostBarGrid, WithoutBeatInfoTheOwnCountKeepsItsBars) {
  constexpr int kOneBar = 4;
  std::vector<double> steps;
  for (int frame = 0; frame < 40; ++frame) {
    if (frameAfter(0.25, kOneBar).stepped) steps.push_back(std::floor(plugin.beatPosition()));
    EXPECT_EQ(plugin.barOffset(), 0.0);
  }
  // Half a beat a frame at 120 BPM, after a first frame of 1/60 s.
  EXPECT_EQ(steps, (std::vector<double>{0, 4, 8, 12, 16}));
}

TEST(FrameClockLifecycle, FramesFailBeforeGlInitialiseAndAfterDeInitialise) {
  ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  fx::host::RenderTarget target(8, 8);
  ProbePlugin plugin;
  ProcessOpenGLStruct record{0, nullptr, target.fbo()};
  EXPECT_EQ(plugin.processOpenGl(&record), fx::ffgl::FF_FAIL);

  const FFGLViewportStruct viewport{0, 0, 8, 8};
  ASSERT_EQ(plugin.initGl(&viewport), fx::ffgl::FF_SUCCESS);
  EXPECT_TRUE(plugin.glReady());
  EXPECT_NE(plugin.emptyVao(), 0u);
  EXPECT_EQ(plugin.processOpenGl(&record), fx::ffgl::FF_SUCCESS);
  EXPECT_EQ(plugin.deInitGl(), fx::ffgl::FF_SUCCESS);
  EXPECT_EQ(plugin.releases, 1);
  EXPECT_EQ(plugin.emptyVao(), 0u);
  EXPECT_EQ(plugin.processOpenGl(&record), fx::ffgl::FF_FAIL);
  // A second de-initialise releases nothing twice.
  EXPECT_EQ(plugin.deInitGl(), fx::ffgl::FF_SUCCESS);
  EXPECT_EQ(plugin.releases, 1);
}

}  // namespace
