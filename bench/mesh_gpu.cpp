// What the GL driver makes of border meshes of a given size, at 1920 x 1080 (llvmpipe here):
//  - Upload/<vertices>: a whole mesh into a streaming buffer (orphan, then glBufferSubData), as a
//    rebuild does it, finished;
//  - UploadPage/<vertices>: one page of a mesh into the renderer's paged mesh, as a frame writes it;
//  - Draw/<vertices>: one draw of that many vertices with the style program (Ice Neon), finished.
// The meshes are real border meshes: a spiky star of one slice, built without any vertex budget,
// so the figures also show how the driver behaves beyond the budget the renderer keeps. Off-screen
// draws (the mesh lies left of the output) cost the vertex work alone; on llvmpipe it grows
// linearly up to about 52 million vertices (1.9 GB), and a buffer beyond 2 GiB (65 million
// vertices) crashes the process inside llvmpipe's generated vertex code.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "gl/dynamic_vertex_buffer.h"
#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "host/textures.h"
#include "render/paged_mesh.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"
#include "render/program_texts.h"
#include "styles/style_shader_sources.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kIceNeon = 2;

// One star-shaped slice around the middle of the output whose mesh has about `vertices` vertices
// (a spike gives about 180 with these extents).
std::vector<fx::SliceOutline> starSlice(size_t vertices, float centreX) {
  const size_t points = std::max<size_t>(vertices / 89, 8) & ~size_t{1};
  fx::SliceOutline slice;
  fx::Outline contour;
  for (size_t k = 0; k < points; ++k) {
    const float angle = 6.2831855f * static_cast<float>(k) / static_cast<float>(points);
    const float r = k % 2 == 0 ? 500.0f : 420.0f;
    contour.push_back({centreX + r * std::cos(angle), 540.0f + r * std::sin(angle)});
  }
  slice.contours.push_back(std::move(contour));
  slice.boundsMin = {centreX - 500.0f, 40.0f};
  slice.boundsMax = {centreX + 500.0f, 1040.0f};
  slice.centre = {centreX, 540.0f};
  return {std::move(slice)};
}

fx::BandGeometry band() {
  fx::BandSettings inputs;
  inputs.outputHeight = kHeight;
  return fx::computeBandGeometry(inputs, fx::bandStyleOf(fx::stylePresets[kIceNeon]));
}

// Meshes are built once per size and kept: building them is not what is measured here. An
// off-screen mesh lies wholly left of the output, so that its draw costs the vertex work alone.
const fx::MeshFloats& mesh(size_t vertices, bool offScreen = false) {
  static std::map<std::pair<size_t, bool>, fx::MeshFloats> meshes;
  fx::MeshFloats& built = meshes[{vertices, offScreen}];
  if (built.empty()) {
    std::vector<float> pathLengths;
    std::vector<float> extents;
    fx::BorderMeshScratch scratch;
    fx::rebuildBorderMesh(starSlice(vertices, offScreen ? -1000.0f : 960.0f), band(), built, pathLengths, extents, scratch,
                          fx::kUnlimitedMeshVertices);
  }
  return built;
}

struct Rig {
  std::unique_ptr<fx::host::RenderTarget> target;
  fx::ShaderProgram program;
  fx::DynamicVertexBuffer buffer;
  GLuint sliceData = 0;
};

// The style program, a mesh buffer and one slice's data on the shared context; null without GL.
Rig* makeRig() {
  if (!fx::host::sharedContext().valid()) return nullptr;
  auto* r = new Rig();
  r->target = std::make_unique<fx::host::RenderTarget>(kWidth, kHeight);
  const std::string fragment = fx::styleFragmentSource();
  if (!r->program.build(fx::borderVertexSource().c_str(), fragment.c_str(), "bench")) return nullptr;
  r->buffer.create({2, 1, 1, 2, 1, 1, 1});
  const float texels[8] = {6000.0f, 1.0f, 0.5f, 1.0f, 20.0f, 20.0f, 0.0f, 0.0f};
  glGenTextures(1, &r->sliceData);
  glBindTexture(GL_TEXTURE_2D, r->sliceData);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 2, 0, GL_RGBA, GL_FLOAT, texels);
  glBindTexture(GL_TEXTURE_2D, 0);
  return r;
}

Rig* rig() {
  static Rig* const shared = makeRig();
  return shared;
}

// Total triangle area in output frames: how often the draw covers the whole output.
double coverage(const fx::MeshFloats& floats) {
  double area = 0.0;
  const size_t stride = fx::kBorderVertexFloats;
  for (size_t t = 0; t + 3 * stride <= floats.size(); t += 3 * stride) {
    const double ax = floats[t], ay = floats[t + 1];
    const double bx = floats[t + stride], by = floats[t + stride + 1];
    const double cx = floats[t + 2 * stride], cy = floats[t + 2 * stride + 1];
    area += std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2.0;
  }
  return area / (static_cast<double>(kWidth) * kHeight);
}

void reportVertices(benchmark::State& state, const fx::MeshFloats& floats) {
  state.counters["vertices"] = static_cast<double>(floats.size() / fx::kBorderVertexFloats);
  state.counters["frames"] = coverage(floats);
  state.counters["MB"] = static_cast<double>(floats.size() * sizeof(float)) / 1e6;
}

void BM_Upload(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) return state.SkipWithError("no GL context or no style program");
  const fx::MeshFloats& floats = mesh(static_cast<size_t>(state.range(0)));
  double slowest = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    r->buffer.upload(floats.data(), floats.size());
    glFinish();
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  reportVertices(state, floats);
  state.counters["slowestMs"] = slowest * 1e3;
}
BENCHMARK(BM_Upload)->Arg(250'000)->Arg(1'000'000)->Arg(4'000'000)->Unit(benchmark::kMillisecond);

// A whole mesh into the renderer's GPU pages, one page at a time as the frames after a background
// build write it: the time of one page (the mean, and the slowest as a counter), each finished.
// The pages are released after every mesh, so every page is a fresh buffer, as it is when a
// larger mesh follows a smaller one.
void BM_UploadPage(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) return state.SkipWithError("no GL context or no style program");
  const fx::MeshFloats& floats = mesh(static_cast<size_t>(state.range(0)));
  fx::PagedMesh pages;
  double slowest = 0.0;
  for (auto _ : state) {
    pages.begin(floats.size());
    double total = 0.0;
    size_t written = 0;
    bool complete = false;
    while (!complete) {
      const auto start = std::chrono::steady_clock::now();
      complete = pages.writeNextPage(floats.data());
      glFinish();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      total += seconds;
      slowest = std::max(slowest, seconds);
      ++written;
    }
    pages.release();
    state.SetIterationTime(total / static_cast<double>(written));
  }
  state.counters["pageMB"] =
      static_cast<double>(fx::kPageVertices * fx::kBorderVertexFloats * sizeof(float)) / 1e6;
  state.counters["slowestMs"] = slowest * 1e3;
}
BENCHMARK(BM_UploadPage)->ArgName("vertices")->Arg(4'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) return state.SkipWithError("no GL context or no style program");
  const fx::MeshFloats& floats = mesh(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  r->buffer.upload(floats.data(), floats.size());
  r->target->bind();
  glUseProgram(r->program.program());
  glUniform2f(r->program.uniformLocation("uRes"), kWidth, kHeight);
  glUniform1i(r->program.uniformLocation("uStyle"), kIceNeon);
  glUniform1f(r->program.uniformLocation("uT"), 10.0f);
  glUniform1f(r->program.uniformLocation("uGlow"), 1.0f);
  glUniform1f(r->program.uniformLocation("uDetail"), 1.0f);
  glUniform1f(r->program.uniformLocation("uBright"), 1.0f);
  glUniform1f(r->program.uniformLocation("uOpacity"), 1.0f);
  glUniform1f(r->program.uniformLocation("uDir"), 1.0f);
  r->program.bindTexture("uSliceData", 0, r->sliceData);
  glEnable(GL_BLEND);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC1_ALPHA, GL_ONE, GL_ONE);
  glBindVertexArray(r->buffer.vertexArray());
  const auto count = static_cast<GLsizei>(floats.size() / fx::kBorderVertexFloats);
  for (auto _ : state) {
    glDrawArrays(GL_TRIANGLES, 0, count);
    glFinish();
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glUseProgram(0);
  reportVertices(state, floats);
}
BENCHMARK(BM_Draw)
    ->ArgNames({"vertices", "offScreen"})
    ->Args({250'000, 0})
    ->Args({1'000'000, 1})
    ->Args({4'000'000, 1})
    ->Args({16'000'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
