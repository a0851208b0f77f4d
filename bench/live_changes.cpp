// What a live change of the settings costs the host's thread, measured as a host meets it: a VJ
// switches "Style", "Colors" and "Mode" while the effect plays. A timed tool, not a benchmark
// loop:
//
//   bench_live_changes [--before=LIBRARY] [--size=WIDTHxHEIGHT] [LIBRARY]
//
// Every measurement is a fresh process: the library loaded with dlopen and driven only through
// plugMain, one instance at 1920 x 1080 (or the size given) drawing a 3 x 3 grid over its input, its style clock
// stopped ("Speed" 0), "Always On", the host's beat steady, so that the picture changes only when
// a setting does. Ice Neon is chosen as a host does after instantiating; then, after a second of
// frames, each change of kChanges in turn, each followed by two seconds of frames, every frame
// finished with glFinish. For each change it reports the settled frame of the new settings (the
// median frame of the second second), the first and second frames after the change and the worst
// of the first second, also as multiples of the settled frame, how many frames of that second cost
// more than 1.5 times it, and whether the first frame after the change already shows it (its
// picture differs from the last one before). Wall time, and in brackets the CPU time of the whole process
// (llvmpipe's and lavapipe's threads included: the software rasteriser's work, steadier than wall
// time on a shared machine).
//
// Each library (this build's, or the one named, and the one named with --before) is measured on
// llvmpipe and on zink over lavapipe (LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=zink), cold (Mesa's
// shader cache off) and warm (the cache filled by an identical run just before), kRounds rounds
// interleaved; the table gives the medians of the rounds.
#include <GL/glew.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/hosted_plugin.h"
#include "bench/renderer_slot.h"
#include "bench/statistics.h"
#include "host/egl_context.h"

namespace {

using bench::loadAverage;
using bench::median;
using bench::Timing;

constexpr int kRounds = 3;
// The second after a change, then the second whose median frame is the settled frame of the new
// settings.
constexpr double kNextSeconds = 1.0;
constexpr double kSettledSeconds = 1.0;
// "Draw In" at this bar phase shows part of every path.
constexpr float kBarPhase = 0.05f;
constexpr int kIceNeon = 2;
constexpr int kLightning = 31;

struct Change {
  const char* name;
  const char* parameter;
  int option;
};
constexpr Change kChanges[] = {
    {"Style: Ice Neon to Lightning", "Style", kLightning},
    {"Colors: to Rainbow", "Colors", 2},
    {"Colors: back to Style", "Colors", 0},
    {"Mode: to Draw In", "Mode", 6},
    {"Mode: back to Always On", "Mode", 0},
};
constexpr size_t kChangeCount = sizeof kChanges / sizeof kChanges[0];

struct Driver {
  const char* name;
  std::vector<std::string> environment;
};
const Driver kDrivers[] = {
    {"llvmpipe", {}},
    {"zink", {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=zink"}},
};

// What one change cost in one process.
struct ChangeResult {
  Timing settled;
  Timing first;
  Timing second;
  Timing worst;
  int overWall = 0;  // frames of the second after the change above 1.5 times the settled frame
  int overCpu = 0;
  int onScreen = 0;  // 1: the first frame after the change shows it
};

// The frames of `seconds`, each with the host's beat sent first.
std::vector<Timing> watch(bench::HostedPlugin& plugin, const bench::Host& host, double seconds,
                          std::vector<std::uint8_t>* firstPicture) {
  std::vector<Timing> frames;
  const auto start = bench::Clock::now();
  while (bench::secondsSince(start) < seconds) {
    plugin.setBeat(120.0f, kBarPhase);
    frames.push_back(plugin.timedFrame(host));
    // Outside the timed frame: the picture of the first one.
    if (frames.size() == 1 && firstPicture != nullptr) *firstPicture = host.target().readRgba8();
  }
  return frames;
}

// One measurement in this process: every change of kChanges on `library`, a line each.
int measureChild(const std::string& library, int width, int height) {
  fx::host::EglContext& context = fx::host::sharedContext();
  if (!context.valid() || !context.makeCurrent()) {
    std::fprintf(stderr, "no GL context: %s\n", context.error().c_str());
    return 1;
  }
  bench::Host host(width, height);
  auto plugin = bench::HostedPlugin::load(library, width, height);
  if (!host.ready() || !plugin || !plugin->setValue("Speed", 0.0f) || !plugin->setOption("Mode", 0) ||
      !plugin->setStyle(kIceNeon)) {
    return 1;
  }
  watch(*plugin, host, kSettledSeconds, nullptr);
  std::vector<std::uint8_t> lastPicture = host.target().readRgba8();
  for (const Change& change : kChanges) {
    if (!plugin->setOption(change.parameter, change.option)) return 1;
    std::vector<std::uint8_t> firstPicture;
    const std::vector<Timing> after = watch(*plugin, host, kNextSeconds, &firstPicture);
    const std::vector<Timing> settled = watch(*plugin, host, kSettledSeconds, nullptr);
    ChangeResult r;
    r.settled = median(settled);
    r.first = after[0];
    r.second = after.size() > 1 ? after[1] : Timing{};
    for (const Timing& t : after) {
      r.worst = {std::max(r.worst.wall, t.wall), std::max(r.worst.cpu, t.cpu)};
      r.overWall += t.wall > 1.5 * r.settled.wall ? 1 : 0;
      r.overCpu += t.cpu > 1.5 * r.settled.cpu ? 1 : 0;
    }
    r.onScreen = firstPicture != lastPicture ? 1 : 0;
    std::printf("%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %d %d %d\n", r.settled.wall, r.settled.cpu, r.first.wall,
                r.first.cpu, r.second.wall, r.second.cpu, r.worst.wall, r.worst.cpu, r.overWall, r.overCpu, r.onScreen);
    lastPicture = host.target().readRgba8();
  }
  return 0;
}

bool runMeasurement(const std::string& self, const std::string& library, const bench::FrameSize& size,
                    const Driver& driver, const std::string& cache, std::vector<ChangeResult>* results) {
  std::vector<std::string> added = driver.environment;
  added.push_back(bench::shaderCacheSetting(cache));
  std::string out;
  if (!bench::runChild(self, {"--child", library, std::to_string(size.width), std::to_string(size.height)},
                       bench::childEnvironment({"MESA_SHADER_CACHE", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER"}, added),
                       &out)) {
    std::fprintf(stderr, "measurement of %s on %s (%s) failed\n", library.c_str(), driver.name, cache.c_str());
    return false;
  }
  std::istringstream lines(out);
  results->clear();
  for (ChangeResult r; lines >> r.settled.wall >> r.settled.cpu >> r.first.wall >> r.first.cpu >> r.second.wall >>
                       r.second.cpu >> r.worst.wall >> r.worst.cpu >> r.overWall >> r.overCpu >> r.onScreen;) {
    results->push_back(r);
  }
  return results->size() == kChangeCount;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    return measureChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  std::vector<std::pair<std::string, std::string>> libraries;  // label, path
  std::string after = KORVA_PLUGIN_PATH;
  bench::FrameSize size;
  for (int i = 1; i < argc; ++i) {
    if (const char* const before = bench::argumentValue(argv[i], "--before=")) {
      libraries.emplace_back("before", before);
    } else if (bench::takeSizeArgument(argv[i], &size)) {
      continue;
    } else {
      after = argv[i];
    }
  }
  libraries.emplace_back("after", after);
  const std::string self = bench::selfPath();
  std::printf("Load average at the start: %s\n", loadAverage().c_str());

  // results[library][driver][cache] over the rounds, a ChangeResult per change.
  std::map<std::string, std::map<std::string, std::map<std::string, std::vector<std::vector<ChangeResult>>>>> results;
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& [label, path] : libraries) {
      for (const Driver& driver : kDrivers) {
        std::vector<ChangeResult> measured;
        if (!runMeasurement(self, path, size, driver, "cold", &measured)) return 1;
        results[label][driver.name]["cold"].push_back(measured);
        char folder[] = "/tmp/korva-live-changes-cache-XXXXXX";
        if (mkdtemp(folder) == nullptr) return 1;
        const bool warm = runMeasurement(self, path, size, driver, folder, &measured) &&
                          runMeasurement(self, path, size, driver, folder, &measured);
        std::filesystem::remove_all(folder);
        if (!warm) return 1;
        results[label][driver.name]["warm"].push_back(measured);
      }
    }
  }

  std::printf("\n%d x %d. Medians of %d rounds. Multiples of the settled frame, wall time and (CPU time).\n\n",
              size.width, size.height, kRounds);
  std::printf("| change | driver | cache | library | settled ms (CPU) | first frame after: ms, x settled (CPU x) | "
              "second frame | worst of the next second | frames above 1.5 x (CPU) | on screen in the next frame |\n"
              "|---|---|---|---|---|---|---|---|---|---|\n");
  for (size_t c = 0; c < kChangeCount; ++c) {
    for (const Driver& driver : kDrivers) {
      for (const char* cache : {"cold", "warm"}) {
        for (const auto& [label, path] : libraries) {
          const auto& rounds = results[label][driver.name][cache];
          // The median over the rounds of one figure of this change.
          auto across = [&](auto figure) {
            std::vector<double> values;
            for (const std::vector<ChangeResult>& round : rounds) values.push_back(figure(round[c]));
            return median(values);
          };
          int shown = 0;
          for (const std::vector<ChangeResult>& round : rounds) shown += round[c].onScreen;
          std::printf("| %s | %s | %s | %s | %.0f (%.0f) | %.0f, %.1f (%.1f) | %.0f, %.1f (%.1f) | %.0f, %.1f (%.1f) | "
                      "%.0f (%.0f) | %s |\n",
                      kChanges[c].name, driver.name, cache, label.c_str(),
                      across([](const ChangeResult& r) { return 1000.0 * r.settled.wall; }),
                      across([](const ChangeResult& r) { return 1000.0 * r.settled.cpu; }),
                      across([](const ChangeResult& r) { return 1000.0 * r.first.wall; }),
                      across([](const ChangeResult& r) { return r.first.wall / r.settled.wall; }),
                      across([](const ChangeResult& r) { return r.first.cpu / r.settled.cpu; }),
                      across([](const ChangeResult& r) { return 1000.0 * r.second.wall; }),
                      across([](const ChangeResult& r) { return r.second.wall / r.settled.wall; }),
                      across([](const ChangeResult& r) { return r.second.cpu / r.settled.cpu; }),
                      across([](const ChangeResult& r) { return 1000.0 * r.worst.wall; }),
                      across([](const ChangeResult& r) { return r.worst.wall / r.settled.wall; }),
                      across([](const ChangeResult& r) { return r.worst.cpu / r.settled.cpu; }),
                      across([](const ChangeResult& r) { return double(r.overWall); }),
                      across([](const ChangeResult& r) { return double(r.overCpu); }),
                      shown == static_cast<int>(rounds.size()) ? "yes" : (shown == 0 ? "no" : "some rounds"));
        }
      }
    }
  }
  std::printf("\nLibraries:");
  for (const auto& [label, path] : libraries) std::printf(" %s = %s;", label.c_str(), path.c_str());
  std::printf("\nMachine: %u hardware threads; load average at the end %s\n", std::thread::hardware_concurrency(),
              loadAverage().c_str());
  return 0;
}
