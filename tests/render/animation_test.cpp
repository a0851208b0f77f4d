/*
 * Checks computeSliceData and chaseRank with hand-picked times, beats and slice lists. Slices owns
 * the per-slice arrays, and Animator passes them on together with its inputs, then reads the
 * envelope and the drawn part back from the texel buffer. Its AnimationState lives on between
 * frames, so what a frame shows can depend on the frames before it. Tables cover the modes, random
 * picks, chase orders and odd transport values.
 */
#include "render/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/slice_layouts.h"

namespace fx {
namespace {

// A row of equal columns (or any slice list) with the per-slice data the renderer would hold.
struct Slices {
  std::vector<SliceOutline> outlines;
  std::vector<uint8_t> enabled;
  std::vector<uint8_t> drawn;
  std::vector<float> pathLengths;
  std::vector<float> extents;

  explicit Slices(std::vector<SliceOutline> list) : outlines(std::move(list)) {
    // Counts the member, since list has already been moved from here.
    const size_t n = outlines.size();
    enabled.assign(n, 1);
    drawn.assign(n, 1);
    for (size_t i = 0; i < n; ++i) {
      pathLengths.push_back(100.0f + static_cast<float>(i));
      extents.push_back(3.0f + static_cast<float>(i));
      extents.push_back(0.5f * static_cast<float>(i));
    }
  }
  size_t size() const { return outlines.size(); }
  SliceDataSource source() const { return {outlines, enabled, drawn, pathLengths, extents}; }
};

Slices columns(int count) {
  return Slices(buildSliceOutlines(kLayoutColumns, nullptr, 100 * count, 100, count, 1, 0.0f));
}

// Drives computeSliceData like the renderer: one call per drawn frame.
struct Animator {
  AnimationState state;
  std::vector<float> texels;
  AnimationInputs inputs;

  Animator() {
    inputs.bpm = 120.0f;
    inputs.outputWidth = 1000;
    inputs.outputHeight = 100;
  }
  // The state keeps trigger times and the last period from call to call, so the order of calls
  // matters. At 120 bpm one beat goes with 0.5 s, but now and beat are separate arguments and some
  // tests let them drift apart on purpose.
  void frame(const Slices& slices, double now, double beat, bool flash = false) {
    inputs.elapsedSeconds = now;
    inputs.beatPosition = beat;
    inputs.flashFired = flash;
    computeSliceData(slices.size(), slices.source(), inputs, state, texels);
  }
  // The four floats of a slice are path length, envelope, random number and drawn part; the
  // extents follow after the last slice.
  float envelope(size_t i) const { return texels[4 * i + 1]; }
  float drawIn(size_t i) const { return texels[4 * i + 3]; }
  // The brightest slice this frame (-1 when every slice is dark).
  int brightest(size_t n) const {
    int best = -1;
    // An envelope of 0.01 or less counts as dark, and of equally bright slices the first wins.
    float value = 0.01f;
    for (size_t i = 0; i < n; ++i) {
      if (envelope(i) > value) {
        value = envelope(i);
        best = static_cast<int>(i);
      }
    }
    return best;
  }
};

// beat and now are set independently, which shows the clock a mode reads: the breathing cases
// follow now, while pulse, flash, strobe and draw-in follow beat.
struct EnvelopeCase {
  const char* label;
  int mode;
  int beatRate;
  double beat;
  double now;
  float envelope;
  float drawIn;
};

class ModeEnvelopes : public ::testing::TestWithParam<EnvelopeCase> {};

// 120 bpm, Decay 0.35: one beat lasts 0.5 s.
TEST_P(ModeEnvelopes, EnvelopeAndDrawInFollowThePeriodPhase) {
  const EnvelopeCase& c = GetParam();
  const Slices slices = columns(3);
  Animator a;
  a.inputs.mode = c.mode;
  a.inputs.beatRate = c.beatRate;
  a.frame(slices, c.now, c.beat);
  for (size_t i = 0; i < slices.size(); ++i) {
    EXPECT_NEAR(a.envelope(i), c.envelope, 1e-5f) << "slice " << i;
    EXPECT_NEAR(a.drawIn(i), c.drawIn, 1e-6f) << "slice " << i;
  }
}

// Rates 0, 1, 2 and 5 give periods of a quarter, a half, one and eight beats; rates outside 0 to 5
// are clamped. In pulseMiddleOfTwoBars beat 4 of 8 is phase 0.5, where the pulse is at 0.3. In
// beatRateClampedLow 0.2 of a quarter beat is phase 0.8, in the strobe's dark half. In
// breatheQuarter 5 s is 1 s into a 4 s cycle, midway between 0.15 and 1, so 0.575.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeEnvelopes,
    ::testing::Values(
        EnvelopeCase{"alwaysOn", kModeAlwaysOn, 2, 3.7, 5.0, 1.0f, 1.0f},
        EnvelopeCase{"pulseStart", kModePulse, 2, 4.0, 5.0, 1.0f, 1.0f},
        EnvelopeCase{"pulseMiddle", kModePulse, 2, 4.5, 5.0, 0.3f, 1.0f},
        EnvelopeCase{"pulseMiddleOfTwoBars", kModePulse, 5, 4.0, 5.0, 0.3f, 1.0f},
        EnvelopeCase{"flashOnBeat", kModeFlashOnBeat, 2, 7.0, 5.0, 1.0f, 1.0f},
        EnvelopeCase{"flashOnBeatHalfway", kModeFlashOnBeat, 2, 7.5, 5.0, std::exp(-0.25f / 0.35f), 1.0f},
        EnvelopeCase{"flashOnQuarterBeat", kModeFlashOnBeat, 0, 7.125, 5.0, std::exp(-0.0625f / 0.35f), 1.0f},
        EnvelopeCase{"strobeFirstHalf", kModeStrobe, 2, 2.49, 5.0, 1.0f, 1.0f},
        EnvelopeCase{"strobeSecondHalf", kModeStrobe, 2, 2.5, 5.0, 0.0f, 1.0f},
        EnvelopeCase{"strobeHalfBeat", kModeStrobe, 1, 2.3, 5.0, 0.0f, 1.0f},
        EnvelopeCase{"drawInQuarter", kModeDrawIn, 2, 1.25, 5.0, 1.0f, 0.5f},
        EnvelopeCase{"drawInWhole", kModeDrawIn, 2, 1.6, 5.0, 1.0f, 1.0f},
        EnvelopeCase{"drawInFading", kModeDrawIn, 2, 1.95, 5.0, 0.5f, 1.0f},
        EnvelopeCase{"breatheLow", kModeBreathe, 2, 0.3, 0.0, 0.15f, 1.0f},
        EnvelopeCase{"breatheHigh", kModeBreathe, 2, 0.7, 2.0, 1.0f, 1.0f},
        EnvelopeCase{"breatheQuarter", kModeBreathe, 2, 9.1, 5.0, 0.575f, 1.0f},
        EnvelopeCase{"breatheRepeatsEveryFourSeconds", kModeBreathe, 0, 123.4, 44.0, 0.15f, 1.0f},
        EnvelopeCase{"unknownModeBreathes", 12, 2, 0.0, 2.0, 1.0f, 1.0f},
        EnvelopeCase{"negativeModeBreathes", -1, 2, 0.0, 2.0, 1.0f, 1.0f},
        EnvelopeCase{"beatRateClampedHigh", kModePulse, 40, 4.0, 5.0, 0.3f, 1.0f},
        EnvelopeCase{"beatRateClampedLow", kModeStrobe, -3, 0.2, 5.0, 0.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SliceData, TexelLayoutRandomNumbersAndExtents) {
  Slices slices = columns(4);
  slices.enabled[1] = 0;
  Animator a;
  a.inputs.mode = kModeDrawIn;
  a.frame(slices, 1.0, 0.25);
  // Two rows of four floats for each of 4 slices make 2 * 4 * 4 = 32, so the second row starts at
  // 16.
  ASSERT_EQ(a.texels.size(), 32u);
  const float randoms[] = {0.7492666840553284f, 0.3443050980567932f, 0.4122489094734192f, 0.9221091270446777f};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(a.texels[4 * i], 100.0f + static_cast<float>(i));
    EXPECT_EQ(a.texels[4 * i + 2], randoms[i]);
    EXPECT_EQ(a.texels[16 + 4 * i], 3.0f + static_cast<float>(i));
    EXPECT_EQ(a.texels[16 + 4 * i + 1], 0.5f * static_cast<float>(i));
    EXPECT_EQ(a.texels[16 + 4 * i + 2], 0.0f);
    EXPECT_EQ(a.texels[16 + 4 * i + 3], 0.0f);
  }
  // A disabled slice is dark and keeps the full path.
  EXPECT_EQ(a.envelope(1), 0.0f);
  EXPECT_EQ(a.drawIn(1), 1.0f);
  EXPECT_EQ(a.drawIn(0), 0.5f);
}

TEST(SliceData, SteadyFramesReuseTheBuffers) {
  const Slices slices = columns(16);
  Animator a;
  a.inputs.mode = kModeChase;
  a.frame(slices, 0.0, 0.0);
  // A changed address would mean that a frame allocated again. The frames below run to beat 49 /
  // 30 = 1.63, so a chase step is among them.
  const float* data = a.texels.data();
  const double* triggers = a.state.triggerTimes.data();
  for (int f = 1; f < 50; ++f) {
    a.frame(slices, f / 60.0, f / 30.0);
  }
  EXPECT_EQ(a.texels.data(), data);
  EXPECT_EQ(a.state.triggerTimes.data(), triggers);
}

TEST(Chase, FiresOneSlicePerPeriodInChaseOrder) {
  const Slices slices = columns(4);
  Animator a;
  a.inputs.mode = kModeChase;
  std::vector<int> fired;
  for (int period = 0; period < 6; ++period) {
    // Each frame lies 0.1 beat, or 0.05 s, into its period. The slice just fired is at e^(-0.05 /
    // 0.35) = 0.87 and the one before it at e^(-0.55 / 0.35) = 0.21. Period 4 wraps round to
    // position 0.
    a.frame(slices, 10.0 + period * 0.5 + 0.05, period + 0.1);
    fired.push_back(a.brightest(4));
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 3, 0, 1}));
}

TEST(Chase, DecayIsMeasuredFromThePeriodStart) {
  const Slices slices = columns(4);
  Animator a;
  a.inputs.mode = kModeChase;
  // Noticed 0.1 s into the period (p = 0.2 of 0.5 s).
  a.frame(slices, 20.0, 2.2);
  EXPECT_NEAR(a.envelope(2), std::exp(-0.1 / 0.35), 1e-5);
  EXPECT_EQ(a.envelope(0), 0.0f);  // never fired since the list was built
  a.frame(slices, 20.2, 2.6);
  EXPECT_NEAR(a.envelope(2), std::exp(-0.3 / 0.35), 1e-5);
}

TEST(Chase, PeriodMinusOneFiresTheLastPosition) {
  const Slices slices = columns(4);
  Animator a;
  a.inputs.mode = kModeChase;
  a.inputs.chaseOrder = kChaseRightToLeft;
  a.frame(slices, 0.0, 0.2);
  // The next beat, -0.5, has to round down to period -1 and wrap to position 3 of 4. Rounding
  // towards zero would stay in period 0, and a plain C++ remainder would give -1.
  EXPECT_EQ(a.brightest(4), 3);
  // Period -1 is also the state's initial "last period", so it shows only after another period.
  a.frame(slices, 5.0, -0.5);
  // Position 3 from the right is the leftmost column.
  EXPECT_EQ(a.brightest(4), 0);
}

TEST(Chase, SkipsDisabledSlicesAndWaitsWithoutAny) {
  Slices slices = columns(5);
  slices.enabled = {0, 1, 0, 1, 1};
  Animator a;
  a.inputs.mode = kModeChase;
  std::vector<int> fired;
  for (int period = 0; period < 4; ++period) {
    // The period counts through the enabled slices 1, 3 and 4 alone, so period 3 is back at slice
    // 1.
    a.frame(slices, 10.0 + period * 0.5, period);
    fired.push_back(a.brightest(5));
  }
  EXPECT_EQ(fired, (std::vector<int>{1, 3, 4, 1}));

  std::fill(slices.enabled.begin(), slices.enabled.end(), 0);
  a.frame(slices, 13.0, 17.0);
  EXPECT_EQ(a.state.lastPeriodIndex, 3);  // no step without enabled slices
}

TEST(Chase, JumpOfTheBeatPositionStepsAtOnce) {
  const Slices slices = columns(4);
  Animator a;
  a.inputs.mode = kModeChase;
  a.frame(slices, 1.0, 5.0);
  EXPECT_EQ(a.brightest(4), 1);
  a.frame(slices, 1.02, 5.04);  // same period: nothing new
  EXPECT_EQ(a.state.lastPeriodIndex, 5);
  // A step needs a different period, not a later one: going from 5 back to 2 fires position 2 in
  // this very frame.
  a.frame(slices, 1.04, 2.0);  // transport restart
  EXPECT_EQ(a.state.lastPeriodIndex, 2);
  EXPECT_EQ(a.brightest(4), 2);
}

struct RandomCase {
  int32_t period;
  size_t count;
  // Ascending and without repeats, so two picks of the same slice show as one entry. A single
  // slice still gets a pick although 1 / 4 is 0.
  std::vector<int> picks;  // slices fired in that period
};

class RandomPicks : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomPicks, PeriodDecidesThePicks) {
  const RandomCase& c = GetParam();
  const Slices slices = columns(static_cast<int>(c.count));
  for (int repeat = 0; repeat < 2; ++repeat) {  // the same period always fires the same slices
    Animator a;
    a.inputs.mode = kModeRandom;
    // Start from another period, since -1 is the state's initial "last period".
    a.frame(slices, 0.0, static_cast<double>(c.period) + 10.0);
    // Darkens the slices lit by the frame before, so those lit next belong to the tested period.
    // This must not put the last period back to -1, or the cases for period -1 would fire nothing.
    a.state.resetTriggers(c.count);
    a.frame(slices, 50.0, static_cast<double>(c.period));
    std::vector<int> fired;
    for (size_t i = 0; i < c.count; ++i) {
      if (a.envelope(i) > 0.99f) {
        fired.push_back(static_cast<int>(i));
      } else {
        EXPECT_EQ(a.envelope(i), 0.0f);
      }
    }
    EXPECT_EQ(fired, c.picks);
  }
}

// Ten enabled slices give 10 / 4 = 2 picks, possibly the same slice twice; seven give one.
INSTANTIATE_TEST_SUITE_P(Table, RandomPicks,
                         ::testing::Values(RandomCase{0, 10, {8, 9}}, RandomCase{1, 10, {0, 1}},
                                           RandomCase{-2, 10, {5}}, RandomCase{-1, 10, {4, 5}},
                                           RandomCase{0, 7, {0}}, RandomCase{1, 7, {6}},
                                           RandomCase{5, 7, {4}}, RandomCase{3, 1, {0}}));

TEST(RandomPicks, PicksOnlyEnabledSlices) {
  Slices slices = columns(12);
  slices.enabled = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};
  Animator a;
  a.inputs.mode = kModeRandom;
  for (int period = 0; period < 40; ++period) {
    a.frame(slices, period * 0.5, period);
    for (size_t i = 0; i < 12; ++i) {
      if (slices.enabled[i] == 0) {
        EXPECT_EQ(a.envelope(i), 0.0f);
        // -1e9 marks a slice that has never fired. The envelope alone would not show a wrong pick,
        // since a disabled slice is dark anyway.
        EXPECT_EQ(a.state.triggerTimes[i], -1e9);
      }
    }
  }
}

class FlashEveryMode : public ::testing::TestWithParam<int> {};

TEST_P(FlashEveryMode, LightsEnabledSlicesAndDecays) {
  Slices slices = columns(4);
  slices.enabled = {1, 0, 1, 0};
  Animator a;
  a.inputs.mode = GetParam();
  a.inputs.decay = 0.5f;
  // Beat 20.5 is halfway through a period, where the strobe on its own is dark, so there the full
  // 1 has to come from the flash.
  a.frame(slices, 10.0, 20.5, true);
  EXPECT_EQ(a.envelope(0), 1.0f);
  EXPECT_EQ(a.envelope(2), 1.0f);
  EXPECT_EQ(a.envelope(1), 0.0f);
  EXPECT_EQ(a.envelope(3), 0.0f);
  // One decay later the flash alone gives e^-1; the mode may add more.
  a.frame(slices, 10.5, 21.5, false);
  EXPECT_GE(a.envelope(0), std::exp(-1.0f) - 1e-6f);
  EXPECT_EQ(a.envelope(1), 0.0f);
  EXPECT_DOUBLE_EQ(a.state.flashTime, 10.0);
}

INSTANTIATE_TEST_SUITE_P(AllModes, FlashEveryMode, ::testing::Range(0, 8));

TEST(Flash, DecaysExactlyWithDecay) {
  const Slices slices = columns(2);
  Animator a;
  a.inputs.mode = kModeChase;  // dark apart from the flash until a slice fires
  a.inputs.decay = 0.25f;
  a.frame(slices, 3.0, 0.0, true);
  // The beat moves only to 0.5, so period 1, which would fire slice 1, does not start. Slice 1
  // therefore shows the flash alone: 0.5 s at decay 0.25 is e^-2.
  a.frame(slices, 3.5, 0.5);
  EXPECT_NEAR(a.envelope(1), std::exp(-2.0), 1e-6);
}

TEST(Chase, LongAfterFiringTheEnvelopeFadesToTheSmallestFloats) {
  const Slices slices = columns(1);
  Animator a;
  a.inputs.mode = kModeChase;
  a.inputs.decay = 1.0f;
  a.frame(slices, 0.0, 0.0);
  EXPECT_EQ(a.envelope(0), 1.0f);
  a.frame(slices, 103.0, 0.5);  // still in period 0
  // e^-103 is about 1.8e-45, which a float holds only as its smallest subnormal, so flushing
  // subnormals to zero would fail here. e^-110 is too small even for that and becomes 0.
  EXPECT_EQ(a.envelope(0), static_cast<float>(std::exp(-103.0)));
  EXPECT_GT(a.envelope(0), 0.0f);
  a.frame(slices, 110.0, 0.6);
  EXPECT_EQ(a.envelope(0), 0.0f);
}

TEST(Flash, DecayBelowMinimumIsRaised) {
  const Slices slices = columns(1);
  Animator a;
  a.inputs.mode = kModeRandom;
  a.inputs.decay = 0.0f;
  a.frame(slices, 3.0, 0.0, true);
  // Flash and mode both stand at e^-1 = 0.37 now, and so must the result: the two are not added up
  // to 0.74.
  a.frame(slices, 3.02, 0.5);
  // Random fired the only slice at beat 0 (3.0 s); both decays use 0.02 s.
  EXPECT_NEAR(a.envelope(0), std::exp(-1.0), 1e-6);
}

struct OrderCase {
  const char* label;
  int order;
  // Holds the turn of each slice, not the slice of each turn. In leftToRight slice 3, the left
  // cell of the second row, has turn 1: it shares its x with slice 0, and ties go to the lower
  // number.
  std::vector<int> ranks;  // per slice of a 3 x 2 grid, row by row
};

class ChaseOrders : public ::testing::TestWithParam<OrderCase> {};

// Cells of 100 x 100 on 300 x 200: centres (50, 50), (150, 50), (250, 50) over (50, 150), ...
TEST_P(ChaseOrders, RanksCellsOfAGrid) {
  const OrderCase& c = GetParam();
  const auto outlines = buildSliceOutlines(kLayoutGrid, nullptr, 300, 200, 3, 2, 0.0f);
  ASSERT_EQ(outlines.size(), 6u);
  std::vector<int> ranks;
  for (int i = 0; i < 6; ++i) {
    ranks.push_back(chaseRank(i, 6, outlines, c.order, 300, 200));
  }
  EXPECT_EQ(ranks, c.ranks);
}

// centerOut measures from (150, 100). Slices 1 and 4 are 50 away and take ranks 0 and 1; the four
// corner cells are all about 112 away and take 2 to 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ChaseOrders,
    ::testing::Values(OrderCase{"leftToRight", kChaseLeftToRight, {0, 2, 4, 1, 3, 5}},
                      OrderCase{"rightToLeft", kChaseRightToLeft, {4, 2, 0, 5, 3, 1}},
                      OrderCase{"topToBottom", kChaseTopToBottom, {0, 1, 2, 3, 4, 5}},
                      OrderCase{"bottomToTop", kChaseBottomToTop, {3, 4, 5, 0, 1, 2}},
                      OrderCase{"sliceOrder", kChaseSliceOrder, {0, 1, 2, 3, 4, 5}},
                      // Equal distances fall back to the slice number.
                      OrderCase{"centerOut", kChaseCenterOut, {2, 0, 3, 4, 1, 5}},
                      OrderCase{"unknownIsCenterOut", 42, {2, 0, 3, 4, 1, 5}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ChaseOrders, SliceOrderFollowsTheSliceIndexNotTheListPosition) {
  std::vector<SliceOutline> outlines(3);
  outlines[0].index = 7;
  outlines[1].index = 2;
  outlines[2].index = 5;
  // The indices 7, 2 and 5 sort to 2, 5, 7, so the first entry comes last.
  EXPECT_EQ(chaseRank(0, 3, outlines, kChaseSliceOrder, 100, 100), 2);
  EXPECT_EQ(chaseRank(1, 3, outlines, kChaseSliceOrder, 100, 100), 0);
  EXPECT_EQ(chaseRank(2, 3, outlines, kChaseSliceOrder, 100, 100), 1);
}

TEST(ChaseOrders, ChaseFollowsEachOrderOnAGrid) {
  const Slices slices(buildSliceOutlines(kLayoutGrid, nullptr, 300, 200, 3, 2, 0.0f));
  for (int order = 0; order <= 5; ++order) {
    Animator a;
    a.inputs.mode = kModeChase;
    a.inputs.chaseOrder = order;
    a.inputs.outputWidth = 300;
    a.inputs.outputHeight = 200;
    for (int period = 0; period < 6; ++period) {
      a.frame(slices, period * 0.5, period);
      const int fired = a.brightest(6);
      // brightest gives -1 when nothing is lit, and that must not reach chaseRank as a slice
      // number.
      ASSERT_GE(fired, 0);
      EXPECT_EQ(chaseRank(fired, 6, slices.outlines, order, 300, 200), period) << "order " << order;
    }
  }
}

TEST(ChaseOrders, NonFiniteCentresStillGiveAPermutation) {
  std::vector<SliceOutline> outlines(4);
  outlines[1].centre = {std::nanf(""), 3.0f};
  outlines[2].centre = {5.0f, 1.0f};
  outlines[3].centre = {std::numeric_limits<float>::infinity(), 0.0f};
  std::vector<int> seen(4, 0);
  for (int i = 0; i < 4; ++i) {
    // NaN compares false with everything, so comparing centres alone could give two slices the
    // same rank and leave a turn without a slice. Each rank from 0 to 3 has to come up once.
    ++seen[static_cast<size_t>(chaseRank(i, 4, outlines, kChaseLeftToRight, 10, 10))];
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1}));
}

struct HostTimeCase {
  const char* label;
  double beat;
  float bpm;
};

class HostTime : public ::testing::TestWithParam<HostTimeCase> {};

// Whatever the host sends as transport, values stay defined and in range.
TEST_P(HostTime, OddTransportValuesStayInRange) {
  const HostTimeCase& c = GetParam();
  const Slices slices = columns(5);
  for (int mode = 0; mode <= 7; ++mode) {
    Animator a;
    a.inputs.mode = mode;
    a.inputs.bpm = c.bpm;
    a.frame(slices, 2.0, c.beat);
    for (size_t i = 0; i < 5; ++i) {
      // A NaN fails here too, since both comparisons are false for it.
      EXPECT_TRUE(a.envelope(i) >= 0.0f && a.envelope(i) <= 1.0f) << "mode " << mode << ": " << a.envelope(i);
      EXPECT_TRUE(a.drawIn(i) >= 0.0f && a.drawIn(i) <= 1.0f) << "mode " << mode;
    }
  }
}

// The two huge beats lie far outside a 32-bit period number, and justBelowBeat has a phase so near
// 1 that it rounds to 1 as a float.
INSTANTIATE_TEST_SUITE_P(
    Table, HostTime,
    ::testing::Values(HostTimeCase{"noTempo", 3.3, 0.0f}, HostTimeCase{"nanTempo", 3.3, std::nanf("")},
                      HostTimeCase{"nanBeat", std::nan(""), 120.0f},
                      HostTimeCase{"hugeBeat", 1e300, 120.0f}, HostTimeCase{"hugeNegativeBeat", -1e18, 120.0f},
                      HostTimeCase{"justBelowBeat", std::nextafter(8.0, 0.0), 120.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SliceData, NoTempoUsesOneBeatPerMinuteSecond) {
  const Slices slices = columns(1);
  Animator a;
  a.inputs.mode = kModeFlashOnBeat;
  // With tempo 0 a beat lasts 60 s, as at 1 bpm. Then 0.05 beat is 3 s, and decay 2 gives e^-1.5 =
  // 0.22.
  a.inputs.bpm = 0.0f;
  a.inputs.decay = 2.0f;
  a.frame(slices, 0.0, 0.05);  // 0.05 of a 60-second period
  EXPECT_NEAR(a.envelope(0), std::exp(-3.0f / 2.0f), 1e-6f);
}

}  // namespace
}  // namespace fx
