// What a host sees, frame by frame, while the plugin takes up a huge Advanced Output setup at
// 1920 x 1080, and at 64 x 36 where the driver has next to nothing to fill (so that the calls show
// the plugin's own work and the driver's vertex stage): the preset is written into a temporary Documents folder, the built library draws
// "Advanced Output" frames until the setup has been on screen for a while, and each process call
// is timed on its own (the plugin's work and what the driver does inside the calls; the rest of
// the draw is waited for after it, untimed). Only the first slice is lit (see run()).
// Counters: slowestCallMs and meanCallMs over all frames; slowestCallBeforeDrawnMs over the frames
// before the setup shows (while it is read, built and uploaded); firstDrawnCallMs, the call that
// first shows it; drawnCallMs, a later call that only draws it; drawnFrameMs, the same including
// the driver's draw (glFinish); secondsUntilDrawn and framesUntilDrawn, from the first frame. KORVA_BENCH_PLUGIN=path measures another build of the library, for
// example the one before a change; run one setup per process with --benchmark_filter, since a
// library without a vertex budget may crash on the star.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"
#include "tests/slices/setup_fixtures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSecondsShown = 3.0;
constexpr double kGiveUpSeconds = 300.0;

std::string compositionSize() { return "<CurrentCompositionTextureSize width=\"1920\" height=\"1080\"/>\n"; }

// 18,000 squares of 8 composition pixels, 180 to a row.
std::string smallSlices() {
  std::string layers;
  for (int i = 0; i < 18'000; ++i) {
    layers += fx::test::aof::slice("", fx::test::aof::square((i % 180) * 10.6, (i / 180) * 10.7, 8.0));
  }
  return fx::test::aof::file(fx::test::aof::screen("Wall", layers), compositionSize());
}

// One polygon of a million points on a circle of radius 400, every other point `spike` pixels
// further out, and one ordinary slice beside it.
std::string millionPoints(double spike) {
  fx::test::aof::Points points;
  const int count = 1'000'000;
  char x[32];
  char y[32];
  for (int k = 0; k < count; ++k) {
    const double angle = 6.283185307179586 * k / count;
    const double r = 400.0 + (k % 2 == 1 ? spike : 0.0);
    std::snprintf(x, sizeof x, "%.4f", 600.0 + r * std::cos(angle));
    std::snprintf(y, sizeof y, "%.4f", 540.0 + r * std::sin(angle));
    points.push_back({x, y});
  }
  const std::string layers = fx::test::aof::polygon("Circle", fx::test::aof::square(190.0, 130.0, 820.0), points) +
                             fx::test::aof::slice("Beside", fx::test::aof::square(1300.0, 300.0, 400.0));
  return fx::test::aof::file(fx::test::aof::screen("Stage", layers), compositionSize());
}

struct Run {
  double slowestCall = 0.0;
  double totalCalls = 0.0;
  int frames = 0;
  int framesUntilDrawn = -1;
  double secondsUntilDrawn = -1.0;
  double slowestCallBeforeDrawn = 0.0;  // while the setup is read, built and uploaded
  double firstDrawnCall = 0.0;          // the call that first shows the setup
  double drawnCall = 0.0;               // a later call that draws it, nothing to build
  double drawnFrame = 0.0;              // the same with the driver's draw finished
};

std::vector<std::uint8_t> pixels(const fx::host::RenderTarget& target) { return target.readRgba8(); }

Run run(const std::string& presetName, const std::string& text, int width, int height) {
  Run result;
  fx::host::EglContext& context = fx::host::sharedContext();
  if (!context.valid()) return result;
  const fs::path home = fs::temp_directory_path() / ("korva-bench-home-" + std::to_string(::getpid()));
  const fs::path presets = home / "Documents" / "Resolume Arena" / "Presets" / "Advanced Output";
  fs::create_directories(presets);
  fs::create_directories(home / "config");
  std::ofstream(presets / (presetName + ".xml"), std::ios::binary) << text;
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

  const char* path = std::getenv("KORVA_BENCH_PLUGIN");
  std::string error;
  auto library = fx::host::PluginLibrary::load(path != nullptr ? path : KORVA_PLUGIN_PATH, &error);
  if (!library) {
    std::fprintf(stderr, "cannot load the plugin: %s\n", error.c_str());
    return result;
  }
  auto instance = fx::host::PluginInstance::create(*library, width, height, &error);
  std::map<std::string, int> index;
  for (const fx::host::ParameterInfo& info : library->parameters()) index[info.name] = info.index;
  instance->setFloat(index.at("Layout"), 0.0f);
  instance->setFloat(index.at("Output"), 2.0f);
  instance->setFloat(index.at("Speed"), 0.0f);
  // Only the first slice is lit: every slice is still built, uploaded and sent through the
  // driver's vertex stage, but the draw does not spend seconds filling the glow of thousands of
  // overlapping bands on a software renderer.
  instance->setText(index.at("Only Slices"), "1");
  fx::host::RenderTarget target(width, height);

  const auto start = Clock::now();
  std::vector<std::uint8_t> first;
  double shownSince = -1.0;
  while (std::chrono::duration<double>(Clock::now() - start).count() < kGiveUpSeconds) {
    const auto before = Clock::now();
    instance->processFrame({}, target);
    const double call = std::chrono::duration<double>(Clock::now() - before).count();
    glFinish();
    const double frame = std::chrono::duration<double>(Clock::now() - before).count();
    ++result.frames;
    result.totalCalls += call;
    result.slowestCall = std::max(result.slowestCall, call);
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (first.empty()) {
      first = pixels(target);
    } else if (result.framesUntilDrawn < 0 && pixels(target) != first) {
      result.framesUntilDrawn = result.frames;
      result.secondsUntilDrawn = now;
      result.firstDrawnCall = call;
      shownSince = now;
    } else if (shownSince >= 0.0) {
      result.drawnCall = call;
      result.drawnFrame = frame;
      if (now - shownSince > kSecondsShown) break;
    }
    if (result.framesUntilDrawn < 0) result.slowestCallBeforeDrawn = std::max(result.slowestCallBeforeDrawn, call);
  }
  instance.reset();
  library.reset();
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}

void HugeSetup(benchmark::State& state, const std::string& name, const std::function<std::string()>& make) {
  const std::string text = make();
  Run result;
  for (auto _ : state) {
    result = run(name, text, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 9 / 16);
    state.SetIterationTime(result.totalCalls);
  }
  state.counters["frames"] = result.frames;
  state.counters["slowestCallMs"] = result.slowestCall * 1e3;
  state.counters["meanCallMs"] = result.frames > 0 ? result.totalCalls / result.frames * 1e3 : 0.0;
  state.counters["framesUntilDrawn"] = result.framesUntilDrawn;
  state.counters["secondsUntilDrawn"] = result.secondsUntilDrawn;
  state.counters["slowestCallBeforeDrawnMs"] = result.slowestCallBeforeDrawn * 1e3;
  state.counters["firstDrawnCallMs"] = result.firstDrawnCall * 1e3;
  state.counters["drawnCallMs"] = result.drawnCall * 1e3;
  state.counters["drawnFrameMs"] = result.drawnFrame * 1e3;
  state.counters["fileMB"] = static_cast<double>(text.size()) / 1e6;
}

[[maybe_unused]] const bool kRegistered = [] {
  const std::pair<const char*, std::function<std::string()>> setups[] = {
      {"SmallSlices18000", smallSlices},
      {"MillionPointCircle", [] { return millionPoints(0.0); }},
      {"MillionPointStar", [] { return millionPoints(2.0); }},
  };
  for (const auto& [name, make] : setups) {
    benchmark::RegisterBenchmark((std::string("HugeSetup/") + name).c_str(), HugeSetup, std::string(name), make)
        ->ArgName("width")
        ->Arg(1920)
        ->Arg(64)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
