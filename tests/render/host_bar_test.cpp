// The beat grid keeps the host's bar, through the built library: "Flash On Beat" flashes at the
// start of each period, so a frame on each of the host's beats shows where the periods of "1 Bar"
// and "2 Beats" start, whatever beat of the bar the effect was added on and after a jump of the
// host's transport. The flash depends on the bar phase and tempo alone, not on the frame clock.
#include <cmath>
#include <string>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 72;

struct Rate {
  const char* label;
  float option;
  int beatsPerPeriod;
};
constexpr Rate kOneBeat{"1 Beat", 2.0f, 1};
constexpr Rate kTwoBeats{"2 Beats", 3.0f, 2};
constexpr Rate kOneBar{"1 Bar", 4.0f, 4};

// The beat of the host's bar, 0 to 3, on which the effect is added.
class HostBar : public OwnInstanceTest, public ::testing::WithParamInterface<int> {
 protected:
  HostBar() : OwnInstanceTest(kWidth, kHeight) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OwnInstanceTest::SetUp());
    set("Output", 2.0f);  // Over Black
    set("Layout", 1.0f);  // Full Frame
    set("Speed", 0.0f);   // a still style: only the flash changes the light
    set("Mode", 2.0f);    // Flash On Beat
    set("Decay", 0.1f);   // a beat (0.5 s at 120 BPM) after a flash it has faded to 0.7 %
  }
  // The light of a frame with the host `hostBeat` beats past the start of one of its bars.
  float lightOnHostBeat(double hostBeat, const Rate& rate) {
    set("Beat Rate", rate.option);
    EXPECT_TRUE(instance_->setBeatInfo(120.0f, static_cast<float>(std::fmod(hostBeat, 4.0) / 4.0)));
    return totalLight(frameOf(*instance_, kWidth, kHeight));
  }

  // On each whole beat from `from` to `to`, "1 Bar" and "2 Beats" flash exactly where a period of
  // theirs starts on the host's bar. "1 Beat", which flashes on every beat, shows the full flash.
  void expectFlashesOnTheHostsBar(int from, int to) {
    for (int beat = from; beat <= to; ++beat) {
      SCOPED_TRACE("host beat " + std::to_string(beat));
      const float full = lightOnHostBeat(beat, kOneBeat);
      ASSERT_GT(full, 10.0f);
      for (const Rate& rate : {kTwoBeats, kOneBar}) {
        const float light = lightOnHostBeat(beat, rate);
        if (beat % rate.beatsPerPeriod == 0) {
          EXPECT_GT(light, 0.9f * full) << rate.label;
        } else {
          EXPECT_LT(light, 0.02f * full) << rate.label;
        }
      }
    }
  }
};

TEST_P(HostBar, OneBarFlashesOnTheFirstBeatAndTwoBeatsOnTheFirstAndThird) {
  const int added = GetParam();
  lightOnHostBeat(added + 0.5, kOneBar);
  expectFlashesOnTheHostsBar(added + 1, added + 8);
}

// Six beats on in one step: from the frame the jump lands on, the flashes keep the host's bar.
TEST_P(HostBar, AfterAJumpOfSixBeatsTheFlashesKeepTheHostsBar) {
  const int added = GetParam();
  lightOnHostBeat(added + 0.5, kOneBar);
  expectFlashesOnTheHostsBar(added + 1, added + 4);
  expectFlashesOnTheHostsBar(added + 10, added + 18);
}

INSTANTIATE_TEST_SUITE_P(AddedOnEachBeat, HostBar, ::testing::Range(0, 4));

}  // namespace
}  // namespace fx::test
