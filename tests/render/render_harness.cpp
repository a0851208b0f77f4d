/*
 * Loads the built plugin once per test process and draws its frames into float images that tests
 * compare. RenderHarness::get() creates the shared library and instance on first use, reset()
 * brings that instance back to a known state, and frame() renders what set() and setText() asked
 * for. OwnInstanceTest borrows the same library but creates an instance of its own. Both kinds of
 * instance can be drawn through frameOf(). The shared state lives until the test environment's
 * teardown calls shutdown().
 */
#include "tests/render/render_harness.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "host/egl_context.h"
#include "plugin/offline_render_host.h"
#include "tests/support/paths.h"

namespace fx::test {
namespace {

// Owned through this raw pointer: set only once get() has succeeded in full, freed only by
// shutdown().
RenderHarness* gHarness = nullptr;

// De-instantiates while the GL context still exists, before static destruction.
class HarnessEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { RenderHarness::shutdown(); }
};

// The variable exists for its initializer, which registers the environment before main runs;
// GoogleTest takes ownership of the object.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HarnessEnvironment);

}  // namespace

// On failure the half-built harness is destroyed and gHarness stays null, so the next call tries
// again and reports its own failure.
RenderHarness* RenderHarness::get() {
  if (gHarness != nullptr) return gHarness;
  host::EglContext& context = host::sharedContext();
  if (!context.valid() || !context.makeCurrent()) {
    ADD_FAILURE() << "no GL context for the plugin: " << context.error();
    return nullptr;
  }
  std::unique_ptr<RenderHarness> harness(new RenderHarness());
  std::string error;
  harness->library_ = host::PluginLibrary::load(pluginPath(), &error);
  if (harness->library_ == nullptr) {
    ADD_FAILURE() << "cannot load the plugin: " << error;
    return nullptr;
  }
  harness->instance_ = host::PluginInstance::create(*harness->library_, kWidth, kHeight, &error);
  if (harness->instance_ == nullptr) {
    ADD_FAILURE() << "no plugin instance: " << error;
    return nullptr;
  }
  harness->parameters_ = harness->library_->parameters();
  for (const host::ParameterInfo& info : harness->parameters_) harness->indices_[info.name] = info.index;
  gHarness = harness.release();
  return gHarness;
}

void OwnInstanceTest::SetUp() {
  harness_ = RenderHarness::get();
  ASSERT_NE(harness_, nullptr);
  std::string error;
  instance_ = host::PluginInstance::create(harness_->library(), width_, height_, &error);
  ASSERT_NE(instance_, nullptr) << error;
}

void OwnInstanceTest::set(const std::string& name, float value) {
  ASSERT_TRUE(instance_->setFloat(harness_->index(name), value)) << name;
}

void RenderHarness::shutdown() {
  if (gHarness == nullptr) return;
  host::sharedContext().makeCurrent();
  // The instance goes before the library whose code it runs, and both while the context made
  // current above still exists.
  gHarness->instance_.reset();
  gHarness->library_.reset();
  delete gHarness;
  gHarness = nullptr;
}

void RenderHarness::reset() {
  if (width_ != kWidth || height_ != kHeight) resize(kWidth, kHeight);
  for (const host::ParameterInfo& info : parameters_) {
    if (info.isText()) {
      instance_->setText(info.index, info.defaultText);
    } else {
      instance_->setFloat(info.index, info.defaultValue);
    }
  }
  if (followsHostTime_) followHostTime(false);
  set("Layout", 1.0f);
  set("Speed", 0.0f);
  setBeat(120.0f, 0.0f);
  // The loop above writes "Style" straight to the instance, past set(), so the flag is raised here
  // by hand.
  styleChosen_ = true;
}

// An unknown name fails the test and yields -1, which the setters then pass on as the index.
int RenderHarness::index(const std::string& name) const {
  const auto found = indices_.find(name);
  EXPECT_NE(found, indices_.end()) << name;
  return found == indices_.end() ? -1 : found->second;
}

void RenderHarness::set(const std::string& name, float value) {
  EXPECT_TRUE(instance_->setFloat(index(name), value)) << name;
  if (name == "Style") styleChosen_ = true;
}

void RenderHarness::setText(const std::string& name, const std::string& text) {
  EXPECT_TRUE(instance_->setText(index(name), text)) << name;
}

void RenderHarness::setBeat(float bpm, float barPhase) { instance_->setBeatInfo(bpm, barPhase); }

void RenderHarness::followHostTime(bool follow) {
  EXPECT_TRUE(instance_->setHostInfo(follow ? kOfflineRenderHostName : "", "1.0"));
  followsHostTime_ = follow;
}

void RenderHarness::setHostTime(double seconds) { EXPECT_TRUE(instance_->setTime(seconds)); }

void RenderHarness::resize(int width, int height) {
  width_ = width;
  height_ = height;
  instance_->resize(host::ff::ViewportStruct{0, 0, static_cast<std::uint32_t>(width),
                                              static_cast<std::uint32_t>(height)});
}

// After a style choice, kFramesToSettle - 1 frames are drawn and dropped, and the last one is
// returned. A style's programs are built one a frame, so an earlier image might not show the style
// yet.
Image RenderHarness::frame(const host::InputTexture* input, std::array<float, 4> fill) {
  if (styleChosen_) {
    for (int i = 1; i < kFramesToSettle; ++i) nextFrame(input, fill);
  }
  return nextFrame(input, fill);
}

Image RenderHarness::nextFrame(const host::InputTexture* input, std::array<float, 4> fill) {
  styleChosen_ = false;
  return frameOf(*instance_, width_, height_, input, fill);
}

Image frameOf(const host::PluginInstance& instance, int width, int height, const host::InputTexture* input,
              std::array<float, 4> fill) {
  host::RenderTarget target(width, height, host::RenderTarget::Format::Rgba32F);
  target.clear(fill[0], fill[1], fill[2], fill[3]);
  EXPECT_TRUE(instance.processFrame({input}, target));
  Image image;
  image.width = width;
  image.height = height;
  image.rgba = target.readRgba32F();
  return image;
}

// Time is asked for through the speed: 1 unit sets "Speed" to 4, which makes 1 over 0.25 s, and
// the sleep lasts slightly longer than that. Afterwards the speed is 0, whatever it was before.
Image RenderHarness::frameAfter(float timeUnits, const host::InputTexture* input) {
  set("Speed", timeUnits / 0.25f);
  std::this_thread::sleep_for(std::chrono::milliseconds(270));
  Image image = frame(input);
  set("Speed", 0.0f);
  return image;
}

std::vector<std::uint8_t> patternPicture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      // The casts wrap modulo 256: at x = 40, y = 0 red is 280 - 256 = 24, while green and blue
      // are both 120.
      rgba[i] = static_cast<std::uint8_t>(x * 7 + y);
      rgba[i + 1] = static_cast<std::uint8_t>(y * 5 + 3 * x);
      rgba[i + 2] = static_cast<std::uint8_t>((x ^ y) * 3);
      rgba[i + 3] = 255;
    }
  }
  return rgba;
}

float totalLight(const Image& image) {
  float sum = 0.0f;
  for (size_t i = 0; i < image.rgba.size(); i += 4) sum += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
  return sum;
}

bool allFinite(const Image& image) {
  return std::all_of(image.rgba.begin(), image.rgba.end(), [](float v) { return std::isfinite(v); });
}

float maxDifference(const Image& a, const Image& b) {
  // Images of different sizes count as hugely different, so any sensible tolerance fails.
  if (a.rgba.size() != b.rgba.size()) return 1e30f;
  float worst = 0.0f;
  // A NaN difference leaves worst unchanged, since std::max keeps its first argument then;
  // allFinite() is the check that catches such pixels.
  for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::fabs(a.rgba[i] - b.rgba[i]));
  return worst;
}

}  // namespace fx::test
