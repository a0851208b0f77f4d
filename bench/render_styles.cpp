// Cost of drawing borders through the built library, as a host sees it at 1920 x 1080 with an
// input picture, "Over Input":
//  - Style/<i>: a 3 x 3 grid in style i, timed until the GPU has finished the frame (glFinish in
//    the host), with the ratio to the host's own plain copy of the input (HostCopy) in this run;
//  - ProcessCall/<slices>: the wall time of the process call alone, without waiting for the GPU,
//    at 9 and 1000 slices on unchanged frames: the plugin's CPU cost per frame.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Clock = std::chrono::steady_clock;

struct Rig {
  std::unique_ptr<fx::host::PluginLibrary> library;
  std::unique_ptr<fx::host::PluginInstance> instance;
  std::unique_ptr<fx::host::RenderTarget> target;
  std::unique_ptr<fx::host::InputTexture> input;
  std::map<std::string, int> index;
  GLuint readFbo = 0;
  double copySeconds = 0.0;

  void set(const std::string& name, float value) { instance->setFloat(index.at(name), value); }

  void frame() { instance->processFrame({input.get()}, *target); }

  // The host's plain copy of the input into its output: a framebuffer blit, finished.
  void hostCopy() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->fbo());
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
  }
};

Rig* rig() {
  static Rig* shared = [] {
    fx::host::EglContext& context = fx::host::sharedContext();
    if (!context.valid()) {
      std::fprintf(stderr, "no GL context: %s\n", context.error().c_str());
      return static_cast<Rig*>(nullptr);
    }
    auto* r = new Rig();
    std::string error;
    r->library = fx::host::PluginLibrary::load(KORVA_PLUGIN_PATH, &error);
    if (!r->library) {
      std::fprintf(stderr, "cannot load the plugin: %s\n", error.c_str());
      return static_cast<Rig*>(nullptr);
    }
    r->instance = fx::host::PluginInstance::create(*r->library, kWidth, kHeight, &error);
    if (!r->instance) {
      std::fprintf(stderr, "cannot instantiate: %s\n", error.c_str());
      return static_cast<Rig*>(nullptr);
    }
    for (const fx::host::ParameterInfo& info : r->library->parameters()) r->index[info.name] = info.index;
    r->target = std::make_unique<fx::host::RenderTarget>(kWidth, kHeight);
    std::vector<std::uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    r->input = std::make_unique<fx::host::InputTexture>(kWidth, kHeight, picture);
    glGenFramebuffers(1, &r->readFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r->readFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r->input->texture(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The reference copy, median of a few runs.
    std::vector<double> copies;
    for (int i = 0; i < 9; ++i) {
      const auto start = Clock::now();
      r->hostCopy();
      copies.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(copies.begin(), copies.end());
    r->copySeconds = copies[copies.size() / 2];
    r->set("Output", 0.0f);
    r->set("Layout", 2.0f);
    r->set("Columns", 3.0f);
    r->set("Rows", 3.0f);
    return r;
  }();
  return shared;
}

void HostCopy(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) {
    state.SkipWithError("no rig");
    return;
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    r->hostCopy();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(HostCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void Style(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) {
    state.SkipWithError("no rig");
    return;
  }
  r->set("Columns", 3.0f);
  r->set("Rows", 3.0f);
  r->set("Style", static_cast<float>(state.range(0)));
  r->frame();  // the mesh for this style's band is built outside the timing
  glFinish();
  double total = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    r->frame();
    glFinish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  const double mean = total / static_cast<double>(state.iterations());
  state.counters["vsCopy"] = mean / r->copySeconds;
}
BENCHMARK(Style)->DenseRange(0, 32)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void ProcessCall(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) {
    state.SkipWithError("no rig");
    return;
  }
  const int slices = static_cast<int>(state.range(0));
  r->set("Style", 2.0f);
  r->set("Columns", slices == 9 ? 3.0f : 40.0f);  // the renderer allows up to 64 per side
  r->set("Rows", slices == 9 ? 3.0f : 25.0f);
  r->frame();
  glFinish();
  for (auto _ : state) {
    const auto start = Clock::now();
    r->frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    glFinish();  // the GPU work of this frame is not the plugin's CPU cost
  }
  state.counters["slices"] = slices;
}
BENCHMARK(ProcessCall)->Arg(9)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
