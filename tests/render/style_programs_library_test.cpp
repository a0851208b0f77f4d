// The picture does not depend on the program that draws it: through the built library, every style
// drawn after a live change of "Colors" and "Mode", by its general program, agrees within 1/255 per
// channel with the same frame drawn with the settings made before the style was chosen, by its
// specialised programs. This process draws the latter: it asks the driver to compile on the calling
// thread, so a style's programs are complete inside the frame that starts them and draw that frame
// (tests/render/style_programs_test.cpp observes this in the renderer's own record), one program a
// frame. A child process of this same test draws the former, on a driver that cannot be asked
// whether a build is complete: Mesa is told (MESA_EXTENSION_OVERRIDE) to hide both parallel-compile
// extensions from it.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/textures.h"
#include "tests/render/render_harness.h"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fx::test {
namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 216;
constexpr int kStyles = 33;
// Set in the child: the file it writes its frames to.
constexpr const char* kChildOutput = "KORVA_GENERAL_PROGRAM_FRAMES";
constexpr const char* kHideParallelCompile = "-GL_KHR_parallel_shader_compile -GL_ARB_parallel_shader_compile";

#ifndef _WIN32
// Every style in two settings, on a fresh instance whose style clock stops at the same value in
// both processes (its first frame moves it by 1/60 s times "Speed", which is 0 afterwards): the
// styles' own colours on the input picture; and the rainbow colours, counter-clockwise, wide glow,
// small patterns, sharp corners, the band centred on the outline and "Draw In" showing 80 % of each
// path. One frame of each style is kept. With `liveChange` each style is chosen with other colours
// and animation ("Rainbow", "Always On") and the setting is made after its first six frames, so
// that the style's general program draws the kept frame; otherwise the setting is made first and
// the style's specialised program draws it.
std::vector<float> everyStyleTwice(bool liveChange) {
  RenderHarness* const found = RenderHarness::get();
  if (found == nullptr) return {};
  RenderHarness& harness = *found;
  std::string error;
  auto instance = host::PluginInstance::create(harness.library(), kWidth, kHeight, &error);
  EXPECT_NE(instance, nullptr) << error;
  if (!instance) return {};
  auto set = [&](const char* name, float value) { EXPECT_TRUE(instance->setFloat(harness.index(name), value)); };
  const host::InputTexture input(kWidth, kHeight, patternPicture(kWidth, kHeight));
  host::RenderTarget target(kWidth, kHeight, host::RenderTarget::Format::Rgba32F);
  auto frame = [&] {
    target.clear(1, 0, 1, 1);
    EXPECT_TRUE(instance->processFrame({&input}, target));
  };

  set("Layout", 2.0f);
  set("Rows", 3.0f);
  instance->setBeatInfo(120.0f, 0.1f);
  set("Speed", 75.0f);
  frame();
  set("Speed", 0.0f);

  std::vector<float> frames;
  for (int setting = 0; setting < 2; ++setting) {
    const float colors = setting == 0 ? 0.0f : 2.0f;
    const float mode = setting == 0 ? 0.0f : 6.0f;
    if (setting == 1) {
      set("Direction", 1.0f);
      set("Glow", 2.5f);
      set("Pattern Size", 0.5f);
      set("Corners", 2.0f);
      set("Position", 1.0f);
    }
    for (int style = 0; style < kStyles; ++style) {
      set("Colors", liveChange ? 2.0f : colors);
      set("Mode", liveChange ? 0.0f : mode);
      set("Style", static_cast<float>(style));
      // The frames that build the style's programs for the settings then, one a frame, each drawn
      // first in the frame after its build.
      for (int i = 0; i < kFramesToSettle; ++i) frame();
      if (liveChange) {
        set("Colors", colors);
        set("Mode", mode);
        frame();
      }
      const std::vector<float> pixels = target.readRgba32F();
      frames.insert(frames.end(), pixels.begin(), pixels.end());
    }
  }
  return frames;
}

// Runs this test alone in a child process with the extra environment; true when it passed.
bool runChild(const std::string& testName, const std::string& outputFile) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (text.rfind("MESA_EXTENSION_OVERRIDE=", 0) == 0 || text.rfind(std::string(kChildOutput) + "=", 0) == 0) continue;
    environment.push_back(text);
  }
  environment.push_back(std::string("MESA_EXTENSION_OVERRIDE=") + kHideParallelCompile);
  environment.push_back(std::string(kChildOutput) + "=" + outputFile);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + testName;
  std::vector<char*> argv{const_cast<char*>(self.c_str()), filter.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

TEST(StyleProgramsThroughTheLibrary, EveryStyleDrawsTheSameAfterALiveChangeAsWithTheSettingsHeldFromTheStart) {
#ifdef _WIN32
  GTEST_SKIP() << "the general program's frames come from a child process on Mesa";
#else
  ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
  host::sharedContext().makeCurrent();
  if (const char* output = std::getenv(kChildOutput)) {
    // The child: without the extensions, after a live change.
    ASSERT_FALSE(ShaderProgram::parallelCompileSupported());
    const std::vector<float> frames = everyStyleTwice(true);
    ASSERT_FALSE(frames.empty());
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size() * sizeof(float)));
    ASSERT_TRUE(file.good());
    return;
  }
  host::requestSynchronousShaderCompiles();

  const std::vector<float> specialised = everyStyleTwice(false);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("korva-general-frames-" + std::to_string(getpid()) + ".bin");
  ASSERT_TRUE(runChild(std::string(info->test_suite_name()) + "." + info->name(), output.string()));
  std::vector<float> general(specialised.size());
  {
    std::ifstream file(output, std::ios::binary);
    file.read(reinterpret_cast<char*>(general.data()), static_cast<std::streamsize>(general.size() * sizeof(float)));
    EXPECT_EQ(file.gcount(), static_cast<std::streamsize>(general.size() * sizeof(float)));
    EXPECT_EQ(file.peek(), std::char_traits<char>::eof());
  }
  std::filesystem::remove(output);

  const size_t frameFloats = static_cast<size_t>(kWidth) * kHeight * 4;
  ASSERT_EQ(specialised.size(), frameFloats * kStyles * 2);
  for (size_t f = 0; f < specialised.size() / frameFloats; ++f) {
    float worst = 0.0f;
    float light = 0.0f;
    for (size_t i = f * frameFloats; i < (f + 1) * frameFloats; ++i) {
      worst = std::max(worst, std::fabs(specialised[i] - general[i]));
      light += std::fabs(specialised[i]);
    }
    EXPECT_LE(worst, 1.0f / 255.0f) << "style " << f % kStyles << ", setting " << f / kStyles;
    EXPECT_GT(light, 0.0f);
  }
#endif
}

}  // namespace
}  // namespace fx::test
