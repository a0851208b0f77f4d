// Styles 11 to 32 through the built plugin in the headless host, one library and one instance for
// the whole process: what the real border mesh gives the corner decorations, and one noise frame
// through the whole pipeline. (The formulas of every style are compared with the CPU in
// style_reference_test.cpp; grid coverage, static versus moving, the marbles, Rainbow Neon and
// "Colors", the option clamping and the frameBase occlusion through the plugin are checked for
// all 33 styles in tests/render/all_styles_test.cpp.) Everything runs on "Layout" "Full Frame" or a
// grid, with "Speed" 0 so that the style clock stands still.
//
// On the top edge of a "Full Frame" slice with sharp corners, pixel row y lies at the outline
// distance -(y + 0.5), so its band coordinate is b = (y + 0.5) / T with "Position" "Inside" and no
// inset; the path starts at the middle of the left edge, so the top-left corner is at u = H / 2.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"
#include "styles/style_table.h"
#include "tests/styles/style_cpu_forms.h"
#include "tests/support/paths.h"

namespace {

// Read-back pixels, rows from the top down, RGBA floats.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;
  float at(int x, int y, int c) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)]; }
};

// Option values of the parameters the tests set.
constexpr float kLayoutFullFrame = 1.0f;
constexpr float kLayoutGrid = 2.0f;
constexpr float kOutputOverInput = 0.0f;
constexpr float kOutputOverBlack = 2.0f;
constexpr float kCornersSharp = 2.0f;

class Plugin {
 public:
  static Plugin& get() {
    if (slot() == nullptr) slot() = new Plugin();
    return *slot();
  }
  // De-instantiates with the context current; the instance must go before the library.
  static void shutdown() {
    if (slot() == nullptr) return;
    fx::host::sharedContext().makeCurrent();
    slot()->instance_.reset();
    delete slot();
    slot() = nullptr;
  }

  bool ready() const { return instance_ != nullptr; }
  const std::string& error() const { return error_; }

  // Declared defaults, then the settings every test starts from.
  void reset() {
    if (width_ != 256 || height_ != 144) resize(256, 144);
    for (const fx::host::ParameterInfo& info : parameters_) {
      if (info.isText()) {
        instance_->setText(info.index, info.defaultText);
      } else {
        instance_->setFloat(info.index, info.defaultValue);
      }
    }
    set("Layout", kLayoutFullFrame);
    set("Speed", 0.0f);
    set("Output", kOutputOverBlack);
    instance_->setBeatInfo(120.0f, 0.0f);
  }

  void set(const std::string& name, float value) {
    const auto found = indices_.find(name);
    ASSERT_NE(found, indices_.end()) << name;
    EXPECT_TRUE(instance_->setFloat(found->second, value)) << name;
  }

  void resize(int width, int height) {
    width_ = width;
    height_ = height;
    instance_->resize(fx::host::ff::ViewportStruct{0, 0, std::uint32_t(width), std::uint32_t(height)});
  }

  // Draws the frames in which a newly chosen style's programs are built, one a frame, each drawing
  // first in the frame after its build.
  void settle() {
    for (int i = 0; i < 6; ++i) frame();
  }

  Image frame(const fx::host::InputTexture* input = nullptr) {
    fx::host::RenderTarget target(width_, height_, fx::host::RenderTarget::Format::Rgba32F);
    target.clear(1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(instance_->processFrame({input}, target));
    return {width_, height_, target.readRgba32F()};
  }

  // Emitted light over black and the occlusion, measured against a white input.
  struct LightAndOcclusion {
    Image light;
    std::vector<float> occlusion;
    float occ(int x, int y) const { return occlusion[size_t(y) * size_t(light.width) + size_t(x)]; }
  };
  LightAndOcclusion lightAndOcclusion() {
    set("Output", kOutputOverBlack);
    LightAndOcclusion result{frame(), {}};
    std::vector<std::uint8_t> white(size_t(width_) * size_t(height_) * 4, 255);
    fx::host::InputTexture input(width_, height_, white);
    set("Output", kOutputOverInput);
    Image overWhite = frame(&input);
    set("Output", kOutputOverBlack);
    result.occlusion.resize(size_t(width_) * size_t(height_));
    for (size_t i = 0; i < result.occlusion.size(); ++i) {
      result.occlusion[i] = 1.0f - (overWhite.rgba[i * 4] - result.light.rgba[i * 4]);
    }
    return result;
  }

 private:
  Plugin() {
    fx::host::EglContext& context = fx::host::sharedContext();
    if (!context.valid()) {
      error_ = context.error();
      return;
    }
    library_ = fx::host::PluginLibrary::load(fx::test::pluginPath(), &error_);
    if (library_ == nullptr) return;
    parameters_ = library_->parameters();
    for (const fx::host::ParameterInfo& info : parameters_) indices_[info.name] = info.index;
    instance_ = fx::host::PluginInstance::create(*library_, width_, height_, &error_);
    if (instance_ != nullptr) reset();
  }

  static Plugin*& slot() {
    static Plugin* plugin = nullptr;
    return plugin;
  }

  std::unique_ptr<fx::host::PluginLibrary> library_;
  std::unique_ptr<fx::host::PluginInstance> instance_;
  std::vector<fx::host::ParameterInfo> parameters_;
  std::map<std::string, int> indices_;
  std::string error_;
  int width_ = 256;
  int height_ = 144;
};

// De-instantiates while the GL context still exists, before static destruction.
class PluginEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Plugin::shutdown(); }
};
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PluginEnvironment);

class Styles11To32Library : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(p().ready()) << p().error();
    p().reset();
  }
  static Plugin& p() { return Plugin::get(); }

  // The band thickness in pixels for a style at the current output height of 144.
  static float thickness(int style, float thicknessParameter) {
    return std::max(fx::stylePresets[size_t(style)].thicknessFraction * thicknessParameter * 144.0f, 0.75f);
  }
};

// Ribbons and Silver Hooks are placed by the corner distance and the half edge length alone. The
// mesh splits each quad of the strip along the same diagonal in the sense of the path, so inside an outline the interpolated corner distance leans with the path and is not mirrored;
// outside it every quad is a rectangle along the edge and the corner fans carry 0. So the bands
// are put outside the slices ("Position" "Outside") of a square 3 x 3 grid, and the gaps between the
// cells must mirror about both centre lines and the diagonal, through every corner and edge
// middle. Hooks are bevelled metal lit from the upper left, so for them only the shape, the
// occlusion, must mirror. (Flame Tips are placed the same way but their height flickers in steps
// of a quarter edge counted along u from the path's start, and every flame stands on a step
// boundary, so the two halves of a flame differ in height; the reference test checks their shape
// from the formula.)
TEST_F(Styles11To32Library, CornerDecorationsMirrorAboutEdgeMiddlesAndCorners) {
  constexpr int kSize = 288;
  p().resize(kSize, kSize);
  p().set("Layout", kLayoutGrid);
  p().set("Columns", 3.0f);
  p().set("Rows", 3.0f);
  p().set("Gap", 0.1f);
  p().set("Position", 2.0f);
  // Cells of 76.8 pixels with gaps of 28.8; the bands reach 1.3 thicknesses (11.2 pixels) out.
  auto inGap = [](int i) {
    const float c = float(i) + 0.5f;
    return (c > 76.8f && c < 105.6f) || (c > 182.4f && c < 211.2f);
  };
  struct Mirror {
    const char* name;
    int (*x)(int, int);
    int (*y)(int, int);
  };
  const Mirror mirrors[] = {
      {"vertical centre line", [](int x, int) { return kSize - 1 - x; }, [](int, int y) { return y; }},
      {"horizontal centre line", [](int x, int) { return x; }, [](int, int y) { return kSize - 1 - y; }},
      {"diagonal", [](int, int y) { return y; }, [](int x, int) { return x; }},
  };
  for (int style : {19, 21}) {
    SCOPED_TRACE("style " + std::to_string(style));
    p().set("Style", float(style));
    p().settle();
    const auto result = p().lightAndOcclusion();
    int covered = 0;
    for (const Mirror& mirror : mirrors) {
      SCOPED_TRACE(mirror.name);
      float worstOcclusion = 0.0f;
      float worstLight = 0.0f;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          if (!inGap(x) && !inGap(y)) continue;
          const int mx = mirror.x(x, y);
          const int my = mirror.y(x, y);
          if (result.occ(x, y) > 0.5f) ++covered;
          worstOcclusion = std::max(worstOcclusion, std::fabs(result.occ(x, y) - result.occ(mx, my)));
          for (int c = 0; c < 3; ++c) {
            worstLight = std::max(worstLight, std::fabs(result.light.at(x, y, c) - result.light.at(mx, my, c)));
          }
        }
      }
      EXPECT_LT(worstOcclusion, 2e-3f);
      if (style == 19) {
        EXPECT_LT(worstLight, 2e-3f);
      }
    }
    EXPECT_GT(covered, 3 * 200);
  }
}

// The whole pipeline for Silver Bevel against values computed here: a block of the top edge's
// band, inside the mesh triangle from the corner (0, 0) through the edge middle (128, 0) down to
// (128, E), where u = 72 + x exactly (E: the inner extent). Over black the picture is the light
// faded by the end fade.
TEST_F(Styles11To32Library, SilverBevelMatchesValuesComputedOnTheCpu) {
  p().set("Style", 22.0f);
  p().set("Thickness", 4.0f);
  p().set("Corners", kCornersSharp);
  const fx::StylePreset& preset = fx::stylePresets[22];
  const float T = thickness(22, 4.0f);
  const float E = std::min(T + preset.innerReach * T, 0.49f * 144.0f);
  p().settle();
  Image image = p().frame();
  int compared = 0;
  int off = 0;
  for (int x = 64; x < 128; ++x) {
    for (int y = 0; (float(y) + 1.0f) * 128.0f <= float(x) * E; ++y) {
      fx::test::cpu::Ctx c{};
      c.u = 72.0f + float(x) + 0.5f;
      c.P = 800.0f;
      c.b = (float(y) + 0.5f) / T;
      c.T = T;
      c.aa = 0.75f / T;
      c.det = 1.0f;
      c.glow = 1.0f;
      c.N = {0.0f, -1.0f};
      c.A = {preset.colorA[0], preset.colorA[1], preset.colorA[2]};
      c.B = {preset.colorB[0], preset.colorB[1], preset.colorB[2]};
      const fx::test::cpu::Out r = fx::test::cpu::metalFrame(c, c.A, c.B, 1.0f);
      const float fade = 1.0f - fx::test::cpu::smoothstep(0.75f, 1.0f, (float(y) + 0.5f) / E);
      const float want[3] = {std::max(r.rgb.x, 0.0f) * fade, std::max(r.rgb.y, 0.0f) * fade,
                             std::max(r.rgb.z, 0.0f) * fade};
      ++compared;
      bool close = true;
      for (int ch = 0; ch < 3; ++ch) close = close && std::fabs(image.at(x, y, ch) - want[ch]) <= 2e-3f + 1e-3f * want[ch];
      if (!close) ++off;
      EXPECT_EQ(image.at(x, y, 3), 1.0f);
    }
  }
  EXPECT_GT(compared, 1000);
  // The grain is float32 value noise: a lattice hash may round differently on the GPU now and
  // then, which moves a few pixels; a wrong formula moves most of them.
  EXPECT_LE(off, compared / 100) << off << " of " << compared << " pixels differ";
}

}  // namespace
