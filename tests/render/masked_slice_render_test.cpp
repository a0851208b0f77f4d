// Slices cut by masks, drawn through the plugin from a host file: the border follows the cut (round
// a notch, round a hole) and never runs across a notch's mouth or along an edge that two mask
// contours share. The host's configuration is written into a temporary home folder (on Windows
// into the Documents folder of the run's own user profile), which the slice source scans once a
// second.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/render/host_home.h"
#include "tests/render/render_harness.h"
#include "tests/slices/setup_fixtures.h"

namespace fx::test {
namespace {

using namespace aof;

Points rect(double x0, double y0, double x1, double y1) { return pts({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// Composition pixels; the composition is 2000 x 1000 and the output 1024 x 512.
struct Probe {
  double x, y;
};

struct Shape {
  const char* label;
  Points slice;
  std::string masks;
  std::vector<Probe> dark;  // where a border across the cut or along a shared edge would show
  std::vector<Probe> lit;   // the slice's own border nearby, so that the picture shows borders at all
};

// Eight slices of 400 x 400 in two rows; their borders reach about 35 composition pixels inward
// and 5 outward, so each probe is at least 20 pixels clear of every true edge it is not testing.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> list = {
      {"a corner square and a notch flush with the top edge", rect(100, 50, 500, 450),
       sliceMask({rect(100, 50, 130, 80), rect(250, 50, 350, 150)}, "0"),
       {{300, 60}, {300, 90}, {275, 60}, {325, 60}, {112, 62}},
       {{200, 60}, {420, 60}}},
      {"a notch flush with the left edge, wound counter-clockwise", rect(580, 50, 980, 450),
       sliceMask({pts({{580, 200}, {580, 300}, {680, 300}, {680, 200}})}, "0"),
       {{590, 250}, {620, 250}, {590, 225}, {590, 275}},
       {{590, 120}, {590, 380}}},
      {"a mask touching only the slice's corner", rect(1060, 50, 1460, 450),
       sliceMask({rect(960, -50, 1060, 50)}, "0"),
       {{1260, 250}, {1160, 150}},
       {{1070, 60}, {1260, 60}}},
      {"two contours sharing an edge cut one hole", rect(1540, 50, 1940, 450),
       sliceMask({rect(1640, 150, 1740, 350), rect(1740, 150, 1840, 350)}, "0"),
       {{1740, 250}, {1740, 200}, {1740, 300}},
       {{1740, 140}, {1740, 360}}},
      {"two masks in a row cutting neighbouring rectangles", rect(100, 550, 500, 950),
       sliceMask({rect(200, 650, 300, 850)}, "0") + sliceMask({rect(300, 650, 400, 850)}, "0"),
       {{300, 750}, {300, 700}, {300, 800}},
       {{300, 640}, {300, 860}}},
      {"two contours sharing an edge keep the top half", rect(580, 550, 980, 950),
       sliceMask({rect(560, 530, 780, 750), rect(780, 530, 1000, 750)}, nullptr),
       {{780, 650}, {780, 800}, {780, 900}},
       {{780, 560}, {780, 740}}},
      {"a mask covering the whole slice keeps it", rect(1060, 550, 1460, 950),
       sliceMask({rect(1000, 500, 1500, 1000)}, "1"),
       {{1260, 750}},
       {{1260, 560}, {1260, 940}}},
      {"a mask covering the whole slice cuts it away", rect(1540, 550, 1940, 950),
       sliceMask({rect(1500, 500, 2000, 1000)}, "0"),
       {{1740, 560}, {1550, 750}},
       {}},
  };
  return list;
}

std::string hostFile() {
  std::string layers;
  for (const Shape& shape : shapes()) layers += slice(shape.label, shape.slice, shape.masks);
  return file(screen("Masks", layers), size("2000", "1000"));
}

class MaskedSliceRender : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    home_ = std::make_unique<TemporaryHostHome>();
    ASSERT_FALSE(home_->hostFolder().empty());
    std::ofstream(home_->hostFolder() / "Preferences" / "AdvancedOutput.xml", std::ios::binary) << hostFile();
  }

  void TearDown() override {
    if (!home_) return;
    home_.reset();
    letTheSliceSourceCatchUp(h());
  }

  std::unique_ptr<TemporaryHostHome> home_;
};

// The brightest rgb sum within two output pixels of a composition point.
float lightNear(const Image& image, Probe p) {
  const int cx = static_cast<int>(p.x * image.width / 2000.0);
  const int cy = static_cast<int>(p.y * image.height / 1000.0);
  float brightest = 0.0f;
  for (int y = std::max(0, cy - 2); y <= std::min(image.height - 1, cy + 2); ++y) {
    for (int x = std::max(0, cx - 2); x <= std::min(image.width - 1, cx + 2); ++x) {
      const auto px = image.at(x, y);
      brightest = std::max(brightest, px[0] + px[1] + px[2]);
    }
  }
  return brightest;
}

TEST_F(MaskedSliceRender, BordersFollowTheCutsAndNeverCrossThem) {
  h().resize(1024, 512);
  h().set("Style", 17.0f);    // "Fire Frame": a solid band reaching little outward
  h().set("Corners", 2.0f);   // "Sharp"
  h().set("Thickness", 0.5f);
  h().set("Output", 2.0f);    // the borders alone
  const Image fullFrame = h().frame();
  h().set("Layout", 0.0f);
  ASSERT_TRUE(waitForChange(h(), fullFrame)) << "the slice source never delivered the setup";
  // A little later, once the source has settled, every slice is in the picture.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Image picture = h().frame();
  for (const Shape& shape : shapes()) {
    for (Probe p : shape.dark) {
      EXPECT_LT(lightNear(picture, p), 0.02f) << shape.label << ": a border at (" << p.x << ", " << p.y << ")";
    }
    for (Probe p : shape.lit) {
      EXPECT_GT(lightNear(picture, p), 0.3f) << shape.label << ": no border at (" << p.x << ", " << p.y << ")";
    }
  }
}

}  // namespace
}  // namespace fx::test
