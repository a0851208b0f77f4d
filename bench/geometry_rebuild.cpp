// Cost of a full geometry rebuild (slice outlines, enable mask, border mesh) and of the per-frame
// slice data, at the sizes a big show uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "geometry/only_slices.h"
#include "geometry/slice_layouts.h"
#include "render/animation.h"
#include "slices/setup.h"
#include "styles/style_presets.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kIceNeon = 2;

fx::BandGeometry roundBand() {
  fx::BandInputs inputs;
  inputs.outputHeight = kHeight;
  inputs.corners = fx::kCornersRound;
  inputs.roundSize = 0.12f;
  return fx::computeBandGeometry(inputs, fx::stylePresets[kIceNeon]);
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
  std::vector<float> mesh;
  std::vector<float> pathLengths;
  std::vector<float> extents;
  fx::BorderMeshScratch scratch;

  void run(int layout, const fx::Setup* setup, int columns, int rows, const fx::BandGeometry& band) {
    outlines = fx::buildSliceOutlines(layout, setup, kWidth, kHeight, columns, rows, kWidth * 0.002f);
    enabled = fx::parseOnlySlices("", outlines.size());
    fx::rebuildBorderMesh(outlines, band, mesh, pathLengths, extents, scratch);
  }
};

void reportVertices(benchmark::State& state, const Rebuild& rebuild) {
  const double vertices = static_cast<double>(rebuild.mesh.size() / fx::kBorderVertexFloats);
  state.counters["slices"] = static_cast<double>(rebuild.outlines.size());
  state.counters["vertices"] = vertices;
  state.counters["vertices/s"] =
      benchmark::Counter(vertices * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
