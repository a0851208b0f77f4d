// The picture does not depend on the program that draws it: through the built library, every style
// drawn by its own program agrees within 1/255 per channel with the same frame drawn by the
// all-styles program. This process draws with the styles' own programs: it asks the driver to
// compile on the calling thread, so a style's program is complete inside the frame that starts it
// and draws that frame (tests/render/style_programs_test.cpp observes this in the renderer's own
// record). A child process of this same test draws with the all-styles program only: Mesa is told
// (MESA_EXTENSION_OVERRIDE) to hide both parallel-compile extensions from it, and without them the
// library builds no per-style program.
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
#include "plugin/offline_render_host.h"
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
constexpr const char* kChildOutput = "KORVA_SHARED_PROGRAM_FRAMES";
constexpr const char* kHideParallelCompile = "-GL_KHR_parallel_shader_compile -GL_ARB_parallel_shader_compile";

#ifndef _WIN32
// Every style in two settings, on a fresh instance whose clock follows the host time, so that it
// reads the same in both processes: the styles' own colours on the input picture with the style clock at 1.25; and the
// rainbow colours, counter-clockwise, wide glow, small patterns, sharp corners, the band centred on
// the outline and "Draw In" showing 80 % of each path. One frame of each style is kept.
std::vector<float> everyStyleTwice() {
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

  EXPECT_TRUE(instance->setHostInfo(kOfflineRenderHostName, "1"));
  set("Layout", 2.0f);
  set("Rows", 3.0f);
  set("Speed", 0.0f);
  instance->setBeatInfo(120.0f, 0.1f);
  EXPECT_TRUE(instance->setTime(10.0));
  frame();
  // A quarter second of host time at "Speed" 5: the style clock reads 1.25, and stays there.
  EXPECT_TRUE(instance->setTime(10.25));
  set("Speed", 5.0f);
  frame();
  set("Speed", 0.0f);

  std::vector<float> frames;
  for (int setting = 0; setting < 2; ++setting) {
    if (setting == 1) {
      set("Colors", 2.0f);
      set("Direction", 1.0f);
      set("Glow", 2.5f);
      set("Pattern Size", 0.5f);
      set("Corners", 2.0f);
      set("Position", 1.0f);
      set("Mode", 6.0f);
    }
    for (int style = 0; style < kStyles; ++style) {
      set("Style", static_cast<float>(style));
      frame();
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

TEST(StyleProgramsThroughTheLibrary, EveryStyleDrawsTheSameWithItsOwnProgramAsWithTheSharedOne) {
#ifdef _WIN32
  GTEST_SKIP() << "the all-styles frames come from a child process on Mesa";
#else
  ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
  host::sharedContext().makeCurrent();
  if (const char* output = std::getenv(kChildOutput)) {
    // The child: without the extensions, every frame comes from the all-styles program.
    ASSERT_FALSE(ShaderProgram::parallelCompileSupported());
    const std::vector<float> frames = everyStyleTwice();
    ASSERT_FALSE(frames.empty());
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size() * sizeof(float)));
    ASSERT_TRUE(file.good());
    return;
  }
  if (!ShaderProgram::parallelCompileSupported()) GTEST_SKIP() << "this GL builds no per-style programs";
  ASSERT_TRUE(host::requestSynchronousShaderCompiles());

  const std::vector<float> own = everyStyleTwice();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("korva-shared-frames-" + std::to_string(getpid()) + ".bin");
  ASSERT_TRUE(runChild(std::string(info->test_suite_name()) + "." + info->name(), output.string()));
  std::vector<float> shared(own.size());
  {
    std::ifstream file(output, std::ios::binary);
    file.read(reinterpret_cast<char*>(shared.data()), static_cast<std::streamsize>(shared.size() * sizeof(float)));
    EXPECT_EQ(file.gcount(), static_cast<std::streamsize>(shared.size() * sizeof(float)));
    EXPECT_EQ(file.peek(), std::char_traits<char>::eof());
  }
  std::filesystem::remove(output);

  const size_t frameFloats = static_cast<size_t>(kWidth) * kHeight * 4;
  ASSERT_EQ(own.size(), frameFloats * kStyles * 2);
  for (size_t f = 0; f < own.size() / frameFloats; ++f) {
    float worst = 0.0f;
    float light = 0.0f;
    for (size_t i = f * frameFloats; i < (f + 1) * frameFloats; ++i) {
      worst = std::max(worst, std::fabs(own[i] - shared[i]));
      light += std::fabs(own[i]);
    }
    EXPECT_LE(worst, 1.0f / 255.0f) << "style " << f % kStyles << ", setting " << f / kStyles;
    EXPECT_GT(light, 0.0f);
  }
#endif
}

}  // namespace
}  // namespace fx::test
