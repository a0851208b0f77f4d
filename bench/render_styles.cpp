// Cost of drawing borders at 1920 x 1080 over an input picture, "Over Input", a 3 x 3 grid, against
// a host's plain copy of that input: a full-screen triangle sampling the RGBA8 input with GL_NEAREST
// into an RGBA8 framebuffer, finished with glFinish. A frame is what a host pays for it: one
// process call through plugMain on the library loaded with dlopen, then glFinish.
// Options besides Google Benchmark's: --before=<library> (a second build measured in the same
// iterations), --size=<W>x<H> (the output and input size, e.g. --size=3840x2160), --rounds=<n>
// (iterations per style, 5 by default).
//  - HostCopy: the plain copy alone. Each timed copy follows an untimed one and a glFinish, so
//    it is not charged for what ran before it (the driver's threads waking, caches holding other
//    work's data).
//  - Style/<i>: per iteration, the plain copy (same warm-up), the older yardstick (a copy with
//    GL_LINEAR sampling, timed straight after the previous frame as the README's table was), the
//    frame of the library under test and, when another library is named with --before=<path>,
//    the frame of that one, then the frame of the library under test after a live change (its
//    general program drawing: the style chosen with "Colors" at "Rainbow", then "Colors" back to
//    "Style"), then the frame of the all-styles program (the renderer linked in, per-style programs
//    refused). Every frame and copy starts after a glFinish.
//  - ProcessCall/<slices>: the wall time of the process call alone, without waiting for the GPU,
//    at 9 and 1000 slices on unchanged frames: the plugin's CPU cost per frame.
// At the end a table of every style is printed, the multiples in wall time and, in brackets, in
// CPU time of the whole process (llvmpipe's threads included: on a software rasteriser that is the
// GPU's work, and it holds steadier than wall time when other programs share the machine).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/hosted_plugin.h"
#include "bench/renderer_slot.h"
#include "bench/statistics.h"
#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "styles/style_table.h"

namespace {

using bench::Host;
using bench::HostedPlugin;
using bench::loadAverage;
using bench::median;
using bench::Slot;
using bench::Timing;

constexpr int kStyles = static_cast<int>(fx::kStyleCount);

std::string gBeforePath;  // --before=<library>: a second build of the plugin measured in the same run
bench::FrameSize gSize;   // --size=<width>x<height>: the output and input size

// Medians of one style's iterations.
struct StyleResult {
  Timing copy;     // the plain copy
  Timing oldCopy;  // the older yardstick
  Timing frame;    // the library under test
  Timing before;   // the library named with --before
  Timing general;  // the library under test after a live change: its general program
  Timing shared;   // the all-styles program
};

struct Rig {
  std::unique_ptr<Host> host;
  std::unique_ptr<HostedPlugin> after;
  std::unique_ptr<HostedPlugin> before;
  std::unique_ptr<HostedPlugin> live;
  std::unique_ptr<Slot> own;
  std::unique_ptr<Slot> shared;
  std::vector<Timing> copiesAlone;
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
    // A style's own program is then complete inside the frame that first draws the style (an
    // untimed frame), so every timed frame draws with it, whichever build is measured.
    fx::host::requestSynchronousShaderCompiles();
    auto* r = new Rig();
    r->host = std::make_unique<Host>(gSize.width, gSize.height);
    r->after = HostedPlugin::load(KORVA_PLUGIN_PATH, gSize.width, gSize.height);
    if (!gBeforePath.empty()) r->before = HostedPlugin::load(gBeforePath, gSize.width, gSize.height);
    r->live = HostedPlugin::load(KORVA_PLUGIN_PATH, gSize.width, gSize.height);
    r->own = std::make_unique<Slot>(true, gSize);
    r->shared = std::make_unique<Slot>(false, gSize);
    if (!r->host->ready() || !r->after || (!gBeforePath.empty() && !r->before) || !r->live || !r->own->ready() ||
        !r->shared->ready()) {
      std::fprintf(stderr, "GL initialise of the host or a plugin failed\n");
      return static_cast<Rig*>(nullptr);
    }
    r->host->timedPlainCopy();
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
  for (auto _ : state) {
    r->copiesAlone.push_back(r->host->timedPlainCopy());
    state.SetIterationTime(r->copiesAlone.back().wall);
  }
  const Timing alone = median(r->copiesAlone);
  state.counters["cpu_ms"] = 1000.0 * alone.cpu;
}
BENCHMARK(HostCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Untimed frames after a style is chosen: where builds finish in their call, a frame builds one
// program, which draws first in the next, and a style is drawn with up to three (general, glow,
// specialised).
constexpr int kFramesToBuild = 7;

void Style(benchmark::State& state) {
  Rig* r = rig();
  if (r == nullptr) {
    state.SkipWithError("no rig");
    return;
  }
  const int style = static_cast<int>(state.range(0));
  HostedPlugin* plugins[] = {r->after.get(), r->before.get()};
  for (HostedPlugin* plugin : plugins) {
    if (plugin == nullptr) continue;
    plugin->setStyle(style);
    // The mesh of this style's band, the style's programs (one a frame) and the driver's code for
    // them are all made outside the timing.
    for (int i = 0; i < kFramesToBuild; ++i) plugin->timedFrame(*r->host);
  }
  // The live instance chooses the style with rainbow colours and draws until its programs for them
  // are built, then turns "Colors" back to "Style": its general program draws from then on, the
  // driver's code for it made in the untimed frames.
  r->live->setOption("Colors", 2);
  r->live->setStyle(style);
  for (int i = 0; i < kFramesToBuild; ++i) r->live->timedFrame(*r->host);
  r->live->setOption("Colors", 0);
  for (int i = 0; i < 2; ++i) r->live->timedFrame(*r->host);
  r->shared->set(r->shared->plugin().params().style, static_cast<float>(style));
  for (int i = 0; i < 2; ++i) r->host->timedFrame(*r->shared);
  std::vector<Timing> copies;
  std::vector<Timing> oldCopies;
  std::vector<Timing> frames;
  std::vector<Timing> befores;
  std::vector<Timing> generals;
  std::vector<Timing> shareds;
  for (auto _ : state) {
    copies.push_back(r->host->timedPlainCopy());
    frames.push_back(r->after->timedFrame(*r->host));
    oldCopies.push_back(r->host->timedCopy());
    if (r->before) befores.push_back(r->before->timedFrame(*r->host));
    generals.push_back(r->live->timedFrame(*r->host));
    shareds.push_back(r->host->timedFrame(*r->shared));
    state.SetIterationTime(frames.back().wall);
  }
  StyleResult& result = r->results[static_cast<size_t>(style)];
  result = {median(copies), median(oldCopies), median(frames), median(befores), median(generals), median(shareds)};
  r->measured[static_cast<size_t>(style)] = true;
  state.counters["copy_ms"] = 1000.0 * result.copy.wall;
  state.counters["x"] = result.frame.wall / result.copy.wall;
  state.counters["cpu_x"] = result.frame.cpu / result.copy.cpu;
  if (r->before) state.counters["before_cpu_x"] = result.before.cpu / result.copy.cpu;
  state.counters["general_cpu_x_own"] = result.general.cpu / result.frame.cpu;
  state.counters["shared_cpu_x"] = result.shared.cpu / result.copy.cpu;
}
// Registered in main, with the number of iterations --rounds= names (5 by default).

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

// The process call of the library under test (0) and of the one named with --before (1), through
// plugMain, at 9 and 1000 slices on unchanged frames; the counter cpu_us is the host thread's CPU.
void LibraryProcessCall(benchmark::State& state) {
  Rig* r = rig();
  HostedPlugin* plugin = r == nullptr ? nullptr : (state.range(1) == 0 ? r->after.get() : r->before.get());
  if (plugin == nullptr) {
    state.SkipWithError("no such library");
    return;
  }
  const bool many = state.range(0) == 1000;
  plugin->setStyle(2);
  plugin->setGrid(many ? 40 : 3, many ? 25 : 3);
  plugin->processCall(*r->host);
  double cpu = 0.0;
  for (auto _ : state) {
    const Timing t = plugin->processCall(*r->host);
    state.SetIterationTime(t.wall);
    cpu += t.cpu;
  }
  plugin->setGrid(3, 3);
  state.counters["cpu_us"] = 1e6 * cpu / double(state.iterations());
}
BENCHMARK(LibraryProcessCall)
    ->ArgsProduct({{9, 1000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);

std::string cpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

double worst(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The table of docs/performance.md: every style measured in this run, then the medians and the
// worst, as multiples of the plain copy measured in the same iterations.
void printTable(const Rig& r) {
  const bool before = r.before != nullptr;
  std::vector<double> after;
  std::vector<double> afterCpu;
  std::vector<double> prior;
  std::vector<double> priorCpu;
  std::vector<double> ratio;
  std::vector<double> ratioCpu;
  std::vector<double> general;
  std::vector<double> generalCpu;
  std::vector<double> shared;
  std::vector<double> sharedCpu;
  std::vector<double> copyMs;
  std::vector<double> oldCopyMs;
  std::printf("\n| # | style | copy ms (CPU) | older copy ms (CPU) | frame ms (CPU) | x copy (CPU) |%s after a live "
              "change: general program x frame (CPU) | all-styles x copy (CPU) |\n",
              before ? " before ms (CPU) | before x copy (CPU) | after / before (CPU) |" : "");
  std::printf("|---|---|---|---|---|---|%s---|---|\n", before ? "---|---|---|" : "");
  for (size_t i = 0; i < fx::kStyleCount; ++i) {
    if (!r.measured[i]) continue;
    const StyleResult& s = r.results[i];
    copyMs.push_back(1000.0 * s.copy.wall);
    oldCopyMs.push_back(1000.0 * s.oldCopy.wall);
    after.push_back(s.frame.wall / s.copy.wall);
    afterCpu.push_back(s.frame.cpu / s.copy.cpu);
    shared.push_back(s.shared.wall / s.copy.wall);
    sharedCpu.push_back(s.shared.cpu / s.copy.cpu);
    std::printf("| %zu | %s | %.1f (%.1f) | %.1f (%.1f) | %.1f (%.1f) | %.1f (%.1f) |", i, fx::stylePresets[i].name,
                1000.0 * s.copy.wall, 1000.0 * s.copy.cpu, 1000.0 * s.oldCopy.wall, 1000.0 * s.oldCopy.cpu,
                1000.0 * s.frame.wall, 1000.0 * s.frame.cpu, after.back(), afterCpu.back());
    if (before) {
      prior.push_back(s.before.wall / s.copy.wall);
      priorCpu.push_back(s.before.cpu / s.copy.cpu);
      ratio.push_back(s.frame.wall / s.before.wall);
      ratioCpu.push_back(s.frame.cpu / s.before.cpu);
      std::printf(" %.1f (%.1f) | %.1f (%.1f) | %.2f (%.2f) |", 1000.0 * s.before.wall, 1000.0 * s.before.cpu,
                  prior.back(), priorCpu.back(), ratio.back(), ratioCpu.back());
    }
    general.push_back(s.general.wall / s.frame.wall);
    generalCpu.push_back(s.general.cpu / s.frame.cpu);
    std::printf(" %.2f (%.2f) | %.1f (%.1f) |\n", general.back(), generalCpu.back(), shared.back(), sharedCpu.back());
  }
  if (after.empty()) return;
  std::printf("| | median | %.1f | %.1f | | %.1f (%.1f) |", median(copyMs), median(oldCopyMs), median(after),
              median(afterCpu));
  if (before) {
    std::printf(" | %.1f (%.1f) | %.2f (%.2f) |", median(prior), median(priorCpu), median(ratio), median(ratioCpu));
  }
  std::printf(" %.2f (%.2f) | %.1f (%.1f) |\n", median(general), median(generalCpu), median(shared), median(sharedCpu));
  std::printf("| | worst | | | | %.1f (%.1f) |", worst(after), worst(afterCpu));
  if (before) std::printf(" | %.1f (%.1f) | %.2f (%.2f) |", worst(prior), worst(priorCpu), worst(ratio), worst(ratioCpu));
  std::printf(" %.2f (%.2f) | %.1f (%.1f) |\n", worst(general), worst(generalCpu), worst(shared), worst(sharedCpu));
  if (!r.copiesAlone.empty()) {
    const Timing alone = median(r.copiesAlone);
    std::printf("\nPlain copy alone: %.1f ms (CPU %.1f ms); interleaved with the frames: %.1f ms at the median "
                "of the styles\n",
                1000.0 * alone.wall, 1000.0 * alone.cpu, median(copyMs));
  }
  std::printf("Size: %d x %d\n", gSize.width, gSize.height);
  std::printf("Library under test: %s\n", KORVA_PLUGIN_PATH);
  if (before) std::printf("Before: %s\n", gBeforePath.c_str());
  std::printf("Machine: %s, %u hardware threads; %s; load average at the end %s\n", cpuModel().c_str(),
              std::thread::hardware_concurrency(), reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              loadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<char*> rest;
  int rounds = 5;
  for (int i = 0; i < argc; ++i) {
    const char* const before = i > 0 ? bench::argumentValue(argv[i], "--before=") : nullptr;
    const char* const roundsText = i > 0 ? bench::argumentValue(argv[i], "--rounds=") : nullptr;
    if (before != nullptr) {
      gBeforePath = before;
    } else if (i > 0 && bench::takeSizeArgument(argv[i], &gSize)) {
      // the size is kept in gSize
    } else if (roundsText != nullptr) {
      rounds = std::atoi(roundsText);
      if (rounds < 1) {
        std::fprintf(stderr, "bad %s: --rounds=<iterations per style>, at least 1\n", argv[i]);
        return 2;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  benchmark::RegisterBenchmark("Style", Style)
      ->DenseRange(0, kStyles - 1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(rounds);
  benchmark::RunSpecifiedBenchmarks();
  if (Rig* r = rig()) printTable(*r);
  benchmark::Shutdown();
  return 0;
}
