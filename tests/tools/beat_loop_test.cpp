// The arithmetic of beat loops: exact frame rates and the loop's frames, tempo, crossfade and
// settling loops.
#include <gtest/gtest.h>

#include "tools/beat_loop.h"
#include "tools/frame_rate.h"

namespace {

using fx::tools::BeatLoop;
using fx::tools::FrameRate;

TEST(FrameRates, TheNtscRatesAreReadAsTheirExactFractions) {
  const struct {
    const char* text;
    long numerator;  // 0: refused
    long denominator;
    const char* ffmpeg;
  } cases[] = {
      {"25", 25, 1, "25"},           {"60", 60, 1, "60"},
      {"29.97", 30000, 1001, "30000/1001"}, {"59.94", 60000, 1001, "60000/1001"},
      {"23.976", 24000, 1001, "24000/1001"}, {"30000/1001", 30000, 1001, "30000/1001"},
      {"12.5", 25, 2, "25/2"},       {"50/2", 25, 1, "25"},
      {"0", 0, 0, ""},               {"241", 0, 0, ""},
      {"-30", 0, 0, ""},             {"30/0", 0, 0, ""},
      {"thirty", 0, 0, ""},          {"", 0, 0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<FrameRate> rate = fx::tools::parseFrameRate(c.text);
    if (c.numerator == 0) {
      EXPECT_FALSE(rate.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(rate.has_value()) << c.text;
    EXPECT_EQ(rate->numerator, c.numerator) << c.text;
    EXPECT_EQ(rate->denominator, c.denominator) << c.text;
    EXPECT_EQ(rate->ffmpegText(), c.ffmpeg) << c.text;
  }
  // Frame 30000 of 29.97 fps stands at exactly 1001 seconds: no drift over a long clip.
  EXPECT_DOUBLE_EQ(fx::tools::parseFrameRate("29.97")->secondsAt(30000), 1001.0);
}

TEST(BeatLoops, NBeatsFillWholeFramesAtANudgedTempo) {
  const struct {
    int beats;
    FrameRate rate;
    double bpm;
    double decay;
    int frames;
    double loopBpm;
    int fade;
    int dropped;
  } cases[] = {
      // 8 beats at 128 BPM and 60 fps: 225 frames, one beat 28.125 of them.
      {8, {60, 1}, 128.0, 0.35, 225, 128.0, 28, 1},
      // 29.97 fps: 2 beats at 120 BPM would be 29.97 frames; 30 frames make it 119.88 BPM.
      {2, {30000, 1001}, 120.0, 0.35, 30, 2 * 60 * 30000.0 / 1001 / 30, 15, 3},
      // One beat: the crossfade takes half the loop.
      {1, {25, 1}, 120.0, 0.03, 13, 60 * 25.0 / 13, 6, 1},
      // A long "Decay" costs several loops: 6 x 2 s over 1-second loops.
      {2, {30, 1}, 120.0, 2.0, 30, 120.0, 15, 12},
      // Less than two frames: no loop.
      {1, {1, 1}, 900.0, 0.35, 0, 0.0, 0, 0},
  };
  for (const auto& c : cases) {
    const BeatLoop loop = fx::tools::planBeatLoop(c.beats, c.rate, c.bpm, c.decay);
    EXPECT_EQ(loop.frames, c.frames) << c.beats << " beats at " << c.bpm;
    if (c.frames == 0) continue;
    EXPECT_NEAR(loop.bpm, c.loopBpm, 1e-9) << c.beats << " beats at " << c.bpm;
    EXPECT_EQ(loop.fadeFrames, c.fade) << c.beats << " beats at " << c.bpm;
    EXPECT_EQ(loop.droppedLoops, c.dropped) << c.beats << " beats at " << c.bpm;
    EXPECT_EQ(loop.renderedFrames(), (c.dropped + 1) * c.frames + c.fade);
  }
}

TEST(BeatLoops, TheStoreGivesBackEveryFrameAsItWasPut) {
  fx::tools::FrameStore store;
  fx::tools::Image a(7, 5);
  fx::tools::Image b(7, 5);
  for (std::size_t i = 0; i < a.rgba.size(); ++i) {
    a.rgba[i] = static_cast<std::uint8_t>(i * 37);
    b.rgba[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 255 : 0);
  }
  store.put(1, b);
  store.put(0, a);
  store.put(1, a);  // a blended frame replaces the one drawn
  EXPECT_EQ(store.get(0).rgba, a.rgba);
  EXPECT_EQ(store.get(1).rgba, a.rgba);
  EXPECT_EQ(store.get(1).width, 7);
}

}  // namespace
