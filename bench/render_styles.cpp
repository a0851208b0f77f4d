// Cost of drawing borders at 1920 x 1080 over an input picture, "Over Input", a 3 x 3 grid, against
// the host's own plain copy of that input (a full-screen textured draw into its framebuffer, as a
// host draws it, finished with glFinish: a framebuffer blit is a memory copy on a software
// rasteriser and would understate it).
//  - HostCopy: the host's copy alone.
//  - Style/<i>: style i drawn by the plugin renderer with the style's own program and with the
//    all-styles program, each frame timed until the GPU has finished it, interleaved with the
//    host's copy in the same iterations; counters give both frames as multiples of the copy.
//  - ProcessCall/<slices>: the wall time of the process call alone, without waiting for the GPU,
//    at 9 and 1000 slices on unchanged frames: the plugin's CPU cost per frame.
// The renderer is linked in (two instances, one allowed per-style programs and one not), so both
// programs are measured in one run; the drawing code is the library's own. At the end a table of
// every style and the machine it ran on is printed, as it appears in the README.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/renderer_slot.h"
#include "host/egl_context.h"
#include "styles/style_table.h"

namespace {

using bench::Host;
using bench::Slot;

constexpr int kStyles = static_cast<int>(fx::kStyleCount);

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Medians of one style's iterations, wall and CPU time.
struct StyleResult {
  bench::Timing copy;
  bench::Timing own;
  bench::Timing shared;
};

bench::Timing median(const std::vector<bench::Timing>& timings) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const bench::Timing& t : timings) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  return {median(wall), median(cpu)};
}

struct Rig {
  std::unique_ptr<Host> host;
  std::unique_ptr<Slot> own;
  std::unique_ptr<Slot> shared;
  std::array<StyleResult, fx::kStyleCount> results{};
  std::array<bool, fx::kStyleCount> measured{};
};

Rig* rig() {
  static Rig* shared = [] {
    fx::host::EglContext& context = fx::host::sharedContext();
    if (!context.valid() || !context.makeCurrent()) {
      std::fprintf(stderr, "no GL context: %s\n", context.error().c_str());
      return static_cast<Rig*>(nullptr);
    }
    auto* r = new Rig();
    r->host = std::make_unique<Host>();
    r->own = std::make_unique<Slot>(true);
    r->shared = std::make_unique<Slot>(false);
    if (!r->host->ready() || !r->own->ready() || !r->shared->ready()) {
      std::fprintf(stderr, "GL initialise of the host or the renderer failed\n");
      return static_cast<Rig*>(nullptr);
    }
    if (!fx::ShaderProgram::parallelCompileSupported()) {
      std::fprintf(stderr, "note: no parallel shader compile here, both slots draw with the all-styles program\n");
    }
    r->host->timedCopy();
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
  for (auto _ : state) state.SetIterationTime(r->host->timedCopy().wall);
}
BENCHMARK(HostCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void Style(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) {
    state.SkipWithError("no rig");
    return;
  }
  const int style = static_cast<int>(state.range(0));
  for (Slot* slot : {r->own.get(), r->shared.get()}) {
    slot->set(slot->plugin().params().style, static_cast<float>(style));
    // The mesh of this style's band, the style's own program and the driver's code for it are all
    // made outside the timing.
    for (int i = 0; i < 2; ++i) r->host->timedFrame(*slot);
  }
  std::vector<bench::Timing> copies;
  std::vector<bench::Timing> owns;
  std::vector<bench::Timing> shareds;
  for (auto _ : state) {
    copies.push_back(r->host->timedCopy());
    owns.push_back(r->host->timedFrame(*r->own));
    shareds.push_back(r->host->timedFrame(*r->shared));
    state.SetIterationTime(owns.back().wall);
  }
  StyleResult& result = r->results[static_cast<size_t>(style)];
  result = {median(copies), median(owns), median(shareds)};
  r->measured[static_cast<size_t>(style)] = true;
  state.counters["copy_ms"] = 1000.0 * result.copy.wall;
  state.counters["own_x"] = result.own.wall / result.copy.wall;
  state.counters["own_cpu_x"] = result.own.cpu / result.copy.cpu;
  state.counters["shared_ms"] = 1000.0 * result.shared.wall;
  state.counters["shared_x"] = result.shared.wall / result.copy.wall;
  state.counters["shared_cpu_x"] = result.shared.cpu / result.copy.cpu;
  state.counters["own_program"] =
      r->own->plugin().renderer().stylePrograms().state(style) == fx::StylePrograms::State::kReady ? 1 : 0;
}
BENCHMARK(Style)->DenseRange(0, kStyles - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void ProcessCall(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) {
    state.SkipWithError("no rig");
    return;
  }
  Slot& slot = *r->own;
  const fx::RimflareParams& p = slot.plugin().params();
  const int slices = static_cast<int>(state.range(0));
  slot.set(p.style, 2.0f);
  slot.set(p.columns, slices == 9 ? 3.0f : 40.0f);  // the renderer allows up to 64 per side
  slot.set(p.rows, slices == 9 ? 3.0f : 25.0f);
  r->host->timedFrame(slot);
  for (auto _ : state) {
    r->host->target().bind();
    const auto start = bench::Clock::now();
    slot.frame(r->host->input(), r->host->target());
    state.SetIterationTime(bench::secondsSince(start));
    glFinish();  // the GPU work of this frame is not the plugin's CPU cost
  }
  slot.set(p.columns, 3.0f);
  slot.set(p.rows, 3.0f);
  state.counters["slices"] = slices;
}
BENCHMARK(ProcessCall)->Arg(9)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

std::string cpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one;
  std::string five;
  file >> one >> five;
  return one.empty() ? "unknown" : one + " (1 min), " + five + " (5 min)";
}

// The README table: every style measured in this run, then the medians and the worst. The
// multiples of the copy are of wall time, and of CPU time in brackets (on a software rasteriser the
// CPU time is the GPU's work, and it holds steady when other programs share the machine).
void printTable(const Rig& r) {
  std::vector<double> own;
  std::vector<double> ownCpu;
  std::vector<double> shared;
  std::vector<double> sharedCpu;
  std::printf("\n| # | style | host copy ms | own program ms | x copy (CPU) | all-styles program ms | x copy (CPU) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (size_t i = 0; i < fx::kStyleCount; ++i) {
    if (!r.measured[i]) continue;
    const StyleResult& s = r.results[i];
    own.push_back(s.own.wall / s.copy.wall);
    ownCpu.push_back(s.own.cpu / s.copy.cpu);
    shared.push_back(s.shared.wall / s.copy.wall);
    sharedCpu.push_back(s.shared.cpu / s.copy.cpu);
    std::printf("| %zu | %s | %.1f | %.1f | %.1f (%.1f) | %.1f | %.1f (%.1f) |\n", i, fx::stylePresets[i].name,
                1000.0 * s.copy.wall, 1000.0 * s.own.wall, own.back(), ownCpu.back(), 1000.0 * s.shared.wall,
                shared.back(), sharedCpu.back());
  }
  if (own.empty()) return;
  auto worst = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
  std::printf("| | median | | | %.1f (%.1f) | | %.1f (%.1f) |\n", median(own), median(ownCpu), median(shared),
              median(sharedCpu));
  std::printf("| | worst | | | %.1f (%.1f) | | %.1f (%.1f) |\n", worst(own), worst(ownCpu), worst(shared),
              worst(sharedCpu));
  std::printf("\nMachine: %s, %u hardware threads; %s; load average at the end %s\n", cpuModel().c_str(),
              std::thread::hardware_concurrency(), reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              loadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (Rig* r = rig()) printTable(*r);
  benchmark::Shutdown();
  return 0;
}
