// A host that never sends beat info, through the built library: the beat modes still move, on the
// plugin's own beat at 120 BPM, and once the host's first bar phase arrives it takes over without
// the beat count running backwards. Each test has an instance of its own that has never seen beat
// info. Frames are more than 0.25 s apart, so each one moves the frame clock by exactly 0.25 s
// (half a beat at 120 BPM) however busy the machine is.
#include <chrono>
#include <memory>
#include <thread>

#include "host/plugin_instance.h"
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 64;
constexpr int kColumns = 8;

class HostWithoutBeat : public OwnInstanceTest {
 protected:
  HostWithoutBeat() : OwnInstanceTest(kWidth, kHeight) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OwnInstanceTest::SetUp());
    set("Output", 2.0f);  // Over Black
    set("Layout", 2.0f);  // Grid, one row of eight cells
    set("Columns", static_cast<float>(kColumns));
    set("Rows", 1.0f);
  }

  // A quarter of a second (counted as exactly 0.25 s) after the previous frame.
  Image frameAfterAQuarterSecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(270));
    return frameOf(*instance_, kWidth, kHeight);
  }

  static float columnLight(const Image& image, int column) {
    float sum = 0.0f;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = column * kWidth / kColumns; x < (column + 1) * kWidth / kColumns; ++x) {
        const auto p = image.at(x, y);
        sum += p[0] + p[1] + p[2];
      }
    }
    return sum;
  }

  // The cell the chase fired last: the most recently fired one is the brightest.
  static int brightestColumn(const Image& image) {
    int best = 0;
    for (int column = 1; column < kColumns; ++column) {
      if (columnLight(image, column) > columnLight(image, best)) best = column;
    }
    return columnLight(image, best) > 1.0f ? best : -1;
  }
};

TEST_F(HostWithoutBeat, ChaseRunsOnTheOwnBeatUntilTheHostsPhaseTakesOver) {
  set("Mode", 3.0f);         // Chase, one cell per beat, left to right
  set("Chase Order", 4.0f);  // Slice Order
  set("Decay", 0.15f);       // the cells fired last stand clearly apart
  // Own beat: 0.03, 0.53, 1.03, 1.53, 2.03 beats. The first frame builds the style's general
  // program and draws nothing; the beat moves all the same.
  for (const int expected : {-1, 0, 1, 1, 2}) EXPECT_EQ(brightestColumn(frameAfterAQuarterSecond()), expected);

  // The host's first phase lies in another beat of the bar than the own beat's third: one beat on.
  ASSERT_TRUE(instance_->setBeatInfo(120.0f, 0.1f));
  EXPECT_EQ(brightestColumn(frameAfterAQuarterSecond()), 3);
  // From now on only the host's phase moves the beat.
  EXPECT_EQ(brightestColumn(frameAfterAQuarterSecond()), 3);
  ASSERT_TRUE(instance_->setBeatInfo(120.0f, 0.3f));
  EXPECT_EQ(brightestColumn(frameAfterAQuarterSecond()), 4);
}

// "Draw In" draws each path from its start over the first half of every beat.
TEST_F(HostWithoutBeat, DrawInDrawsTheWholePathWithinTheBeat) {
  set("Mode", 6.0f);
  // 0.03 and 0.53 beats: the first frame builds the style's general program and draws nothing.
  frameAfterAQuarterSecond();
  frameAfterAQuarterSecond();
  const float start = totalLight(frameAfterAQuarterSecond());   // 1.03 beats: 7 % of the path
  const float later = totalLight(frameAfterAQuarterSecond());   // 1.53 beats: the whole path
  EXPECT_GT(start, 0.0f);
  EXPECT_GT(later, 4.0f * start);
}

}  // namespace
}  // namespace fx::test
