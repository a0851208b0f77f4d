// Cost of a full geometry rebuild (slice outlines, enable mask, border mesh) and of the per-frame
// slice data, at the sizes a big show uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "geometry/only_slices.h"
#include "geometry/slice_layouts.h"
#include "render/animation.h"
#include "slices/setup.h"
#include "slices/setup_parser.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kIceNeon = 2;

fx::BandGeometry roundBand() {
  fx::BandSettings inputs;
  inputs.outputHeight = kHeight;
  inputs.corners = fx::kCornersRound;
  inputs.roundSize = 0.12f;
  return fx::computeBandGeometry(inputs, fx::bandStyleOf(fx::stylePresets[kIceNeon]));
}

// 500 irregular polygon slices of 6 to 12 points each, wound clockwise on screen, as a host's
// Advanced Output file with mapped polygon slices would give them.
fx::Setup polygonSetup() {
  fx::Setup setup;
  setup.compWidth = 1920.0;
  setup.compHeight = 1080.0;
  setup.hash = 1;
  for (int i = 0; i < 500; ++i) {
    fx::SetupSlice slice;
    slice.index = i;
    slice.name = "Polygon " + std::to_string(i + 1);
    slice.isPolygon = true;
    const float cx = 40.0f + static_cast<float>(i % 25) * 76.0f;
    const float cy = 30.0f + static_cast<float>(i / 25) * 52.0f;
    const int points = 6 + i % 7;
    fx::Outline outline;
    for (int k = 0; k < points; ++k) {
      const float angle = 6.2831855f * static_cast<float>(k) / static_cast<float>(points);
      const float r = 22.0f + 6.0f * std::sin(static_cast<float>(3 * k + i));
      outline.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    slice.polygons.push_back(std::move(outline));
    setup.slices.push_back(std::move(slice));
  }
  return setup;
}

struct Rebuild {
  std::vector<fx::SliceOutline> outlines;
  std::vector<uint8_t> enabled;
  fx::MeshFloats mesh;
  std::vector<float> pathLengths;
  std::vector<float> extents;
  fx::BorderMeshScratch scratch;
  size_t leftOut = 0;

  void run(int layout, const fx::Setup* setup, int columns, int rows, const fx::BandGeometry& band,
           int width = kWidth, int height = kHeight, size_t budget = fx::kMeshVertexBudget) {
    outlines = fx::buildSliceOutlines(layout, setup, width, height, columns, rows, static_cast<float>(width) * 0.002f);
    enabled = fx::parseOnlySlices("", outlines.size());
    leftOut = fx::rebuildBorderMesh(outlines, band, mesh, pathLengths, extents, scratch, budget);
  }
};

void reportVertices(benchmark::State& state, const Rebuild& rebuild) {
  const double vertices = static_cast<double>(rebuild.mesh.size() / fx::kBorderVertexFloats);
  state.counters["slices"] = static_cast<double>(rebuild.outlines.size());
  state.counters["vertices"] = vertices;
  state.counters["vertices/s"] =
      benchmark::Counter(vertices * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(rebuild.mesh.size() * sizeof(float)) / 1e6;
  state.counters["leftOut"] = static_cast<double>(rebuild.leftOut);
}

void BM_GridRebuild40x25Round(benchmark::State& state) {
  const fx::BandGeometry band = roundBand();
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutGrid, nullptr, 40, 25, band);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}
BENCHMARK(BM_GridRebuild40x25Round)->Unit(benchmark::kMicrosecond);

void BM_AdvancedOutputRebuild500Polygons(benchmark::State& state) {
  const fx::BandGeometry band = roundBand();
  const fx::Setup setup = polygonSetup();
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutAdvancedOutput, &setup, 1, 1, band);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}
BENCHMARK(BM_AdvancedOutputRebuild500Polygons)->Unit(benchmark::kMicrosecond);

fx::BandGeometry defaultBand(int height, int corners = fx::kCornersStyle, float roundSize = 0.12f) {
  fx::BandSettings inputs;
  inputs.outputHeight = height;
  inputs.corners = corners;
  inputs.roundSize = roundSize;
  return fx::computeBandGeometry(inputs, fx::bandStyleOf(fx::stylePresets[kIceNeon]));
}

// An Advanced Output setup of `count` small rectangles laid out row by row over a 1920 x 1080
// composition, as a hostile or generated file can hold them.
fx::Setup smallRectangles(int count) {
  fx::Setup setup;
  setup.compWidth = 1920.0;
  setup.compHeight = 1080.0;
  setup.hash = 2;
  const int columns = 180;
  const float cellW = 1920.0f / columns;
  const float cellH = 1080.0f / static_cast<float>((count + columns - 1) / columns);
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i % columns) * cellW;
    const float y = static_cast<float>(i / columns) * cellH;
    fx::SetupSlice slice;
    slice.index = i;
    slice.name = "Slice " + std::to_string(i + 1);
    slice.polygons.push_back({{x, y}, {x + 0.8f * cellW, y}, {x + 0.8f * cellW, y + 0.8f * cellH}, {x, y + 0.8f * cellH}});
    setup.slices.push_back(std::move(slice));
  }
  return setup;
}

// One slice of a million points on a circle of radius 500 around the middle of the composition:
// smooth (every point on the circle) or a star (every other point 2 pixels further out).
fx::Setup millionPointCircle(bool star) {
  fx::Setup setup;
  setup.compWidth = 1920.0;
  setup.compHeight = 1080.0;
  setup.hash = star ? 4 : 3;
  fx::SetupSlice slice;
  slice.name = star ? "Star" : "Circle";
  fx::Outline outline;
  const int points = 1'000'000;
  for (int k = 0; k < points; ++k) {
    const double angle = 6.283185307179586 * k / points;
    const double r = star && k % 2 == 1 ? 502.0 : 500.0;
    outline.push_back({static_cast<float>(960.0 + r * std::cos(angle)), static_cast<float>(540.0 + r * std::sin(angle))});
  }
  slice.polygons.push_back(std::move(outline));
  setup.slices.push_back(std::move(slice));
  return setup;
}

// 18,000 small slices at 1920 x 1080 in the default style: without a vertex budget (budget 0, how
// every rebuild ran before) and with the renderer's budget.
void BM_Rebuild18000SmallSlices(benchmark::State& state) {
  const fx::Setup setup = smallRectangles(18'000);
  const fx::BandGeometry band = defaultBand(kHeight);
  const size_t budget = state.range(0) == 0 ? fx::kUnlimitedMeshVertices : fx::kMeshVertexBudget;
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutAdvancedOutput, &setup, 1, 1, band, kWidth, kHeight, budget);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}
BENCHMARK(BM_Rebuild18000SmallSlices)->ArgName("budget")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The largest real shows: a thousand round-cornered slices (a 40 x 25 grid) at 1920 x 1080 and
// 3840 x 2160 with "Round Size" 0.12 (the default) and 0.5 (the largest).
void BM_Rebuild1000RoundSlices(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const int width = height * 16 / 9;
  const fx::BandGeometry band = defaultBand(height, fx::kCornersRound, static_cast<float>(state.range(1)) / 100.0f);
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutGrid, nullptr, 40, 25, band, width, height);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}
BENCHMARK(BM_Rebuild1000RoundSlices)
    ->ArgNames({"height", "roundSize%"})
    ->Args({1080, 12})
    ->Args({1080, 50})
    ->Args({2160, 12})
    ->Args({2160, 50})
    ->Unit(benchmark::kMillisecond);

// A thousand large overlapping slices (a third of the output each way, as several screens mapped
// onto one composition give them) at 3840 x 2160 with "Round Size" 0.5: every corner arc has the
// most segments there are. The heaviest real show the budget has to leave untouched.
void BM_Rebuild1000LargeRoundSlices4K(benchmark::State& state) {
  fx::Setup setup;
  setup.compWidth = 1920.0;
  setup.compHeight = 1080.0;
  setup.hash = 5;
  for (int i = 0; i < 1000; ++i) {
    const float x = static_cast<float>(i % 40) * 32.0f;
    const float y = static_cast<float>(i / 40) * 28.0f;
    fx::SetupSlice slice;
    slice.index = i;
    slice.name = "Screen slice " + std::to_string(i + 1);
    slice.polygons.push_back({{x, y}, {x + 640.0f, y}, {x + 640.0f, y + 360.0f}, {x, y + 360.0f}});
    setup.slices.push_back(std::move(slice));
  }
  const fx::BandGeometry band = defaultBand(2160, fx::kCornersRound, 0.5f);
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutAdvancedOutput, &setup, 1, 1, band, 3840, 2160);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}
BENCHMARK(BM_Rebuild1000LargeRoundSlices4K)->Unit(benchmark::kMillisecond);

// One slice of a million points: the smooth circle is thinned to a quarter pixel before its mesh
// is built; the star keeps its spikes and is left out by the budget.
void BM_RebuildMillionPointSlice(benchmark::State& state) {
  const fx::Setup setup = millionPointCircle(state.range(0) != 0);
  const fx::BandGeometry band = defaultBand(kHeight);
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutAdvancedOutput, &setup, 1, 1, band);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}
BENCHMARK(BM_RebuildMillionPointSlice)->ArgName("star")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every real host file of the corpus at 1920 x 1080 and 3840 x 2160, with "Round Size" 0.5 (the
// largest corner arcs): how many vertices real shows need.
void BM_CorpusRebuild(benchmark::State& state, const std::string& path, int height) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::shared_ptr<fx::Setup> setup = fx::parseSetup(text.str(), "corpus");
  const fx::BandGeometry band = defaultBand(height, fx::kCornersRound, 0.5f);
  Rebuild rebuild;
  for (auto _ : state) {
    rebuild.run(fx::kLayoutAdvancedOutput, setup.get(), 1, 1, band, height * 16 / 9, height);
    benchmark::DoNotOptimize(rebuild.mesh.data());
  }
  reportVertices(state, rebuild);
}

[[maybe_unused]] const bool kCorpusRegistered = [] {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(KORVA_CORPUS_DIR, error)) {
    if (entry.path().extension() != ".xml") continue;
    for (const int height : {1080, 2160}) {
      const std::string name = "BM_CorpusRebuild/" + entry.path().stem().string() + "/" + std::to_string(height);
      benchmark::RegisterBenchmark(name.c_str(), BM_CorpusRebuild, entry.path().string(), height)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

// Per-frame slice data for 1000 slices, all enabled, "Center Out". Arguments: the mode, and the beats
// per frame: 1 makes "Chase" and "Random" step to a new period on every frame (the worst case);
// 0.0333 is 120 bpm at 60 frames per second, a step every 30 frames ("1 Beat").
void BM_ComputeSliceData1000(benchmark::State& state) {
  Rebuild rebuild;
  rebuild.run(fx::kLayoutGrid, nullptr, 40, 25, roundBand());
  const fx::SliceDataSource source{rebuild.outlines, rebuild.enabled, rebuild.pathLengths, rebuild.extents};
  fx::AnimationState animation;
  animation.resetTriggers(rebuild.outlines.size());
  std::vector<float> texels;
  fx::AnimationInputs inputs;
  inputs.mode = static_cast<int>(state.range(0));
  const double beatsPerFrame = state.range(1) == 1 ? 1.0 : 2.0 / 60.0;
  inputs.chaseOrder = fx::kChaseCenterOut;
  inputs.outputWidth = kWidth;
  inputs.outputHeight = kHeight;
  double frame = 0.0;
  for (auto _ : state) {
    inputs.elapsedSeconds = frame / 60.0;
    inputs.beatPosition = frame * beatsPerFrame;
    computeSliceData(rebuild.outlines.size(), source, inputs, animation, texels);
    benchmark::DoNotOptimize(texels.data());
    frame += 1.0;
  }
}
BENCHMARK(BM_ComputeSliceData1000)
    ->ArgNames({"mode", "stepEveryFrame"})
    ->Args({fx::kModeAlwaysOn, 0})
    ->Args({fx::kModePulse, 0})
    ->Args({fx::kModeBreathe, 0})
    ->Args({fx::kModeChase, 0})
    ->Args({fx::kModeChase, 1})
    ->Args({fx::kModeRandom, 0})
    ->Args({fx::kModeRandom, 1})
    ->Unit(benchmark::kMicrosecond);

// A pasted "Only Slices" text at its 1 MiB limit must not stall the frame that applies it.
void BM_OnlySlicesOneMebibyte(benchmark::State& state) {
  std::string text;
  while (text.size() < (1u << 20) - 16) {
    text += "1-999999,odd;";
  }
  for (auto _ : state) {
    auto mask = fx::parseOnlySlices(text, 4096);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_OnlySlicesOneMebibyte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
