#pragma once

// One plugin library and one instance per test process, driven like a host drives it: llvmpipe
// compiles the style program slowly, so every test reuses the instance and starts from the
// parameters' declared defaults (with "Layout" on "Full Frame", so that no host file matters).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"

namespace fx::test {

// Read-back pixels, rows from the top down, RGBA floats.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;
  std::array<float, 4> at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  bool operator==(const Image& other) const = default;
};

// Where builds finish in their call a frame builds one program or draws one for the first time: the
// frames after a new style is chosen (or an instance initialised) until the style is drawn with all
// its programs (general, glow, specialised, each built in one frame and drawing from the next).
// The style is on screen from the second of them.
inline constexpr int kFramesToSettle = 6;

class RenderHarness {
 public:
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 144;

  // The shared harness; null, with the current test failed, when there is no GL context, plugin
  // library or instance (the next call tries again).
  static RenderHarness* get();
  static void shutdown();

  const host::PluginLibrary& library() const { return *library_; }
  host::PluginInstance& instance() { return *instance_; }

  // Every parameter back to its declared default, "Layout" "Full Frame", "Speed" 0, the output
  // size back to kWidth x kHeight and a steady bar phase.
  void reset();
  int index(const std::string& name) const;
  void set(const std::string& name, float value);
  void setText(const std::string& name, const std::string& text);
  void setBeat(float bpm, float barPhase);
  void resize(int width, int height);

  // One frame into a fresh float target of the current size, pre-filled with `fill`. The first
  // frame after "Style" was set (or the parameters reset) is the last of kFramesToSettle: the style
  // as it is drawn once its programs are built.
  Image frame(const host::InputTexture* input = nullptr, std::array<float, 4> fill = {1, 0, 1, 1});
  // Exactly one frame, whatever was set before it.
  Image nextFrame(const host::InputTexture* input = nullptr, std::array<float, 4> fill = {1, 0, 1, 1});
  // One frame whose style clock has moved on by exactly `timeUnits` from the previous frame: the
  // frame clock counts a pause of more than 0.25 s as 0.25 s, and "Speed" scales it. "Speed" is 0
  // again afterwards.
  Image frameAfter(float timeUnits, const host::InputTexture* input = nullptr);
  // Whether the frame clock follows the host time sent with `setHostTime` (as in an offline render)
  // rather than the wall clock, so that a test chooses every clock step itself. reset() turns it off.
  void followHostTime(bool follow);
  void setHostTime(double seconds);

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  RenderHarness() = default;
  std::unique_ptr<host::PluginLibrary> library_;
  std::unique_ptr<host::PluginInstance> instance_;
  std::map<std::string, int> indices_;
  // "Style" was set since the last frame.
  bool styleChosen_ = true;
  bool followsHostTime_ = false;
  std::vector<host::ParameterInfo> parameters_;
  int width_ = kWidth;
  int height_ = kHeight;
};

// A fixture that hands every test a freshly reset harness.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = RenderHarness::get();
    ASSERT_NE(harness_, nullptr);
    harness_->reset();
  }
  RenderHarness& h() { return *harness_; }
  RenderHarness* harness_ = nullptr;
};

// A fixture that hands every test an instance of its own, fresh from the library, for what an
// instance keeps from frame to frame (the beat) and a shared one would carry from test to test.
class OwnInstanceTest : public ::testing::Test {
 protected:
  OwnInstanceTest(int width, int height) : width_(width), height_(height) {}
  void SetUp() override;
  void TearDown() override { instance_.reset(); }
  void set(const std::string& name, float value);

  const int width_;
  const int height_;
  RenderHarness* harness_ = nullptr;
  std::unique_ptr<host::PluginInstance> instance_;
};

// One frame of any instance into a fresh float target of width x height, pre-filled with `fill`.
Image frameOf(const host::PluginInstance& instance, int width, int height, const host::InputTexture* input = nullptr,
              std::array<float, 4> fill = {1, 0, 1, 1});

// What GL allows a copy of an 8-bit picture to be off by per channel: a linear-filtered texture()
// read at texel centres, blending and shader arithmetic may round (softpipe, for one, is off by
// 1.5e-5 where llvmpipe is exact). Clears and untouched pixels stay exact.
inline constexpr float kRoundingTolerance = 1.0f / 255.0f;

// RGBA bytes of a picture whose every pixel differs from its neighbours, for copy checks.
std::vector<std::uint8_t> patternPicture(int width, int height);

// Sum of the red, green and blue of every pixel: how much light a frame holds.
float totalLight(const Image& image);

// Whether every channel of every pixel is a finite number.
bool allFinite(const Image& image);

// Largest per-channel difference between two images of the same size (rgb and alpha).
float maxDifference(const Image& a, const Image& b);

}  // namespace fx::test
