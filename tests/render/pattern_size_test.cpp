// "Pattern Size" through the built library: values a host may send below the registered range
// draw as its smallest size instead of dividing by zero.
#include <cmath>
#include <limits>

#include "render/parameter_reading.h"
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr int kStyles = 33;

TEST(PatternSizeReading, HoldsTheRegisteredRangeAndChangesNothingInsideIt) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float sent;
    float read;
  } cases[] = {{0.25f, 0.25f}, {0.3f, 0.3f},   {1.0f, 1.0f},  {3.999f, 3.999f}, {4.0f, 4.0f},
               {0.0f, 0.25f},  {-0.0f, 0.25f}, {-3.0f, 0.25f}, {0.2499f, 0.25f}, {4.001f, 4.0f},
               {1e30f, 4.0f},  {inf, 4.0f},    {-inf, 0.25f}, {std::nanf(""), 0.25f}};
  for (const auto& c : cases) EXPECT_EQ(readPatternSize(c.sent), c.read) << c.sent;
}

bool allFinite(const Image& image) {
  for (const float v : image.rgba) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

class PatternSize : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    h().set("Output", 2.0f);  // Over Black
    h().set("Speed", 0.0f);
  }
};

// Before the floor, about a dozen styles divided by zero here: whole borders vanished or painted
// black holes over the picture.
TEST_F(PatternSize, ZeroAndNegativeValuesDrawEveryStyleAsTheSmallestSize) {
  h().set("Layout", 2.0f);  // Grid 2 x 2: corners, edge middles and short paths
  h().set("Columns", 2.0f);
  h().set("Rows", 2.0f);
  for (int style = 0; style < kStyles; ++style) {
    SCOPED_TRACE(testing::Message() << "style " << style);
    h().set("Style", static_cast<float>(style));
    h().set("Pattern Size", 0.25f);
    const Image smallest = h().frame();
    ASSERT_TRUE(allFinite(smallest));
    ASSERT_GT(totalLight(smallest), 1.0f);
    for (const float sent : {0.0f, -3.0f}) {
      h().set("Pattern Size", sent);
      const Image image = h().frame();
      EXPECT_TRUE(allFinite(image)) << sent;
      EXPECT_EQ(maxDifference(image, smallest), 0.0f) << sent;
    }
  }
}

}  // namespace
}  // namespace fx::test
