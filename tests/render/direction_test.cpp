// "Direction" and travel along the path. On a full-frame slice the path runs clockwise on the
// screen, so sampling the band around the frame (top edge left to right, right edge downward, ...)
// gives a profile in increasing u. Features that travel with the direction shift along it.
#include <algorithm>
#include <cmath>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

// Light along the frame at `inset` pixels from the output's edge, in the path's order.
std::vector<float> perimeter(const Image& image, int inset) {
  std::vector<float> profile;
  const auto light = [&](int x, int y) {
    const auto p = image.at(x, y);
    profile.push_back(p[0] + p[1] + p[2]);
  };
  const int w = image.width;
  const int h = image.height;
  for (int x = 0; x < w; ++x) light(x, inset);
  for (int y = 0; y < h; ++y) light(w - 1 - inset, y);
  for (int x = w - 1; x >= 0; --x) light(x, h - 1 - inset);
  for (int y = h - 1; y >= 0; --y) light(inset, y);
  return profile;
}

// Squared error of mapping `before` onto `after` by every circular shift s in [-range, range]
// (after[i] ~ before[i - s]), added into `errors` (2 * range + 1 entries).
void addShiftErrors(const std::vector<float>& before, const std::vector<float>& after, int range,
                    std::vector<double>& errors) {
  const int n = static_cast<int>(before.size());
  for (int s = -range; s <= range; ++s) {
    double error = 0.0;
    for (int i = 0; i < n; ++i) {
      const double d = after[static_cast<size_t>(i)] - before[static_cast<size_t>(((i - s) % n + n) % n)];
      error += d * d;
    }
    errors[static_cast<size_t>(s + range)] += error;
  }
}

// The shift with the smallest summed error.
int bestShift(const std::vector<double>& errors, int range) {
  const auto best = std::min_element(errors.begin(), errors.end());
  return static_cast<int>(best - errors.begin()) - range;
}

struct Travel {
  const char* name;
  float style;
  int inset;
  float timeStep;
  int range;
};

class TravelDirection : public RenderTest, public ::testing::WithParamInterface<Travel> {};

TEST_P(TravelDirection, FollowsDirection) {
  const Travel& c = GetParam();
  h().set("Output", 2.0f);
  h().set("Thickness", 6.0f);
  h().set("Style", c.style);
  // The clock moves only where the test moves it, through the host time: every run compares the
  // same frames.
  h().followHostTime(true);
  double hostTime = 0.0;
  const auto frameAt = [&](double step, float timeUnits) {
    hostTime += step;
    h().setHostTime(hostTime);
    h().set("Speed", timeUnits / static_cast<float>(step));
    return h().frame();
  };
  h().setHostTime(hostTime);
  h().frame();
  for (float direction : {0.0f, 1.0f}) {
    h().set("Direction", direction);
    // Several features move at different speeds and pass corners, so one pair of frames can fit a
    // small shift either way; the errors of three pairs at different times are added up. A travel
    // against the direction fits the wrong sign in every pair.
    std::vector<double> errors(static_cast<size_t>(2 * c.range + 1), 0.0);
    for (int pair = 0; pair < 3; ++pair) {
      const std::vector<float> before = perimeter(frameAt(0.2, 1.37f + 0.61f * static_cast<float>(pair)), c.inset);
      const std::vector<float> after = perimeter(frameAt(0.2, c.timeStep), c.inset);
      addShiftErrors(before, after, c.range, errors);
    }
    const int shift = bestShift(errors, c.range);
    if (direction == 0.0f) {
      EXPECT_GT(shift, 0) << c.name << " clockwise";
    } else {
      EXPECT_LT(shift, 0) << c.name << " counter-clockwise";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TravelDirection,
    // Red Neon's hot spots move 0.05 to 0.11 path lengths per time unit; Dash Line's dashes half a
    // period (10.5 pixels here), so its step stays well below half a period.
    ::testing::Values(Travel{"RedNeon", 3.0f, 1, 0.1f, 14}, Travel{"DashLine", 10.0f, 1, 0.4f, 4},
                      Travel{"Braid", 9.0f, 3, 0.5f, 5}, Travel{"LaserPulse", 32.0f, 0, 0.05f, 14}),
    [](const ::testing::TestParamInfo<Travel>& info) { return std::string(info.param.name); });

// Light Sweep's comet keeps its long tail on the side of smaller u whichever way it runs.
TEST_F(RenderTest, LightSweepTailTrailsTowardSmallerU) {
  h().set("Output", 2.0f);
  h().set("Thickness", 6.0f);
  h().set("Style", 8.0f);
  for (float direction : {0.0f, 1.0f}) {
    h().set("Direction", direction);
    // Two thicknesses inside the band the wash is all there is: line and glow are gone. The
    // comet is looked for away from the rounded corners, where the sampling line passes close to
    // the edge line and lights up for about 25 pixels; the clock moves on, by less than the
    // stretch it looks for, until the comet lies on a long edge with the 60 pixels measured on
    // either side of its head clear of both corners' light.
    const int corners[] = {0, 256, 400, 656, 800};
    const auto cornerDistance = [&](int i) {
      int d = 1 << 30;
      for (int c : corners) d = std::min(d, std::abs(i - c));
      return d;
    };
    constexpr int kClear = 60 + 25;
    std::vector<float> profile;
    int head = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
      profile = perimeter(h().frameAfter(0.6f), 10);
      head = 0;
      for (int i = 0; i < static_cast<int>(profile.size()); ++i) {
        if (cornerDistance(i) >= 25 && profile[static_cast<size_t>(i)] > profile[static_cast<size_t>(head)]) head = i;
      }
      if (cornerDistance(head) >= kClear) break;
    }
    ASSERT_GE(cornerDistance(head), kClear);
    const int n = static_cast<int>(profile.size());
    const auto at = [&](int i) { return profile[static_cast<size_t>((i % n + n) % n)]; };
    float behind = 0.0f;
    float ahead = 0.0f;
    for (int d = 20; d < 60; ++d) {
      behind += at(head - d);
      ahead += at(head + d);
    }
    EXPECT_GT(behind, 3.0f * ahead + 1.0f) << "direction " << direction;
  }
}

}  // namespace
}  // namespace fx::test
