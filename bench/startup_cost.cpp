// What adding the effect costs the host's thread, measured as a host meets it: GL initialise (the
// instantiate call through plugMain) and the frames of the first second, each against what the
// same host pays for its own first small program in that process (a textured copy built and drawn
// once, finished: most of it is the driver starting up). A timed tool, not a benchmark loop: every
// measurement runs in a fresh process, cold (Mesa's shader cache off: a machine's first use, or
// after a driver update) and warm (the cache filled by an earlier run of the same process).
//
//   bench_startup_cost [--rounds N] [--before=LIBRARY] [LIBRARY ...]
//
// Several libraries (for example the build before a change and the build after it) are measured in
// one run, interleaved round by round; the one given with --before= is labelled "before". Without
// any other, the library of this build is measured.
#include <GL/glew.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/renderer_slot.h"
#include "bench/statistics.h"
#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kWatchedSeconds = 1.0;
// Styles measured: the default (Ice Neon), the costliest to compile and draw (Ribbons), and one of
// the marbles (Toxic).
constexpr int kStyles[] = {2, 19, 27};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct ChildResult {
  double hostProgram = 0;  // the host's own first program, built and drawn once
  double glInit = 0;       // instantiate (GL initialise)
  double firstFrame = 0;
  double worstFrame = 0;   // of the first second
  double borderAfter = -1; // from the instantiate call until a frame shows the border
};

// One measurement in this process: `library` with `style`.
int measureChild(const std::string& library, int style) {
  fx::host::EglContext& context = fx::host::sharedContext();
  if (!context.valid() || !context.makeCurrent()) {
    std::fprintf(stderr, "no GL context: %s\n", context.error().c_str());
    return 1;
  }
  std::vector<std::uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
  fx::host::InputTexture input(kWidth, kHeight, picture);
  glBindTexture(GL_TEXTURE_2D, input.texture());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  fx::host::RenderTarget output(kWidth, kHeight);
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glFinish();

  ChildResult r;
  {
    const auto start = Clock::now();
    fx::ShaderProgram copy;
    if (!copy.build(bench::kHostCopyVertex, bench::kHostCopyFragment, "host-copy")) return 1;
    output.bind();
    glUseProgram(copy.program());
    copy.bindTexture("uInput", 0, input.texture());
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glFinish();
    r.hostProgram = msSince(start);
    copy.release();
  }

  std::string error;
  const auto plugin = fx::host::PluginLibrary::load(library, &error);
  if (!plugin || !plugin->initialise()) {
    std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), error.c_str());
    return 1;
  }
  std::map<std::string, int> index;
  for (const fx::host::ParameterInfo& p : plugin->parameters()) index[p.name] = p.index;
  const auto added = Clock::now();
  auto instance = fx::host::PluginInstance::create(*plugin, kWidth, kHeight, &error);
  glFinish();
  r.glInit = msSince(added);
  if (!instance) {
    std::fprintf(stderr, "instantiate failed: %s\n", error.c_str());
    return 1;
  }
  // A host sets the parameters after it has instantiated the effect.
  instance->setFloat(index["Style"], static_cast<float>(style));
  instance->setFloat(index["Layout"], 2.0f);
  instance->setFloat(index["Columns"], 3.0f);
  instance->setFloat(index["Rows"], 3.0f);

  const std::vector<const fx::host::InputTexture*> inputs{&input};
  const auto watching = Clock::now();
  for (int frame = 0; msSince(watching) < 1000.0 * kWatchedSeconds; ++frame) {
    const auto start = Clock::now();
    instance->processFrame(inputs, output);
    glFinish();
    const double took = msSince(start);
    if (frame == 0) r.firstFrame = took;
    r.worstFrame = std::max(r.worstFrame, took);
    if (r.borderAfter < 0) {
      // Outside the timed call: does the output differ from the input anywhere (the border)?
      if (output.readRgba8() != picture) r.borderAfter = msSince(added);
    }
  }
  instance.reset();
  plugin->deinitialise();
  std::printf("%.3f %.3f %.3f %.3f %.3f\n", r.hostProgram, r.glInit, r.firstFrame, r.worstFrame, r.borderAfter);
  return 0;
}

// Runs this program as a child measuring `library` and `style`; `cache` is "cold" or a folder.
bool runChild(const std::string& self, const std::string& library, int style, const std::string& cache,
              ChildResult* result) {
  std::string out;
  if (!bench::runChild(self, {"--child", library, std::to_string(style)},
                       bench::childEnvironment({"MESA_SHADER_CACHE"}, {bench::shaderCacheSetting(cache)}), &out)) {
    return false;
  }
  return std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf", &result->hostProgram, &result->glInit, &result->firstFrame,
                     &result->worstFrame, &result->borderAfter) == 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return measureChild(argv[2], std::atoi(argv[3]));
  int rounds = 3;
  std::vector<std::string> libraries;
  std::string before;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (const char* const library = bench::argumentValue(argv[i], "--before=")) {
      before = library;
    } else {
      libraries.emplace_back(argv[i]);
    }
  }
  if (libraries.empty()) libraries.emplace_back(KORVA_PLUGIN_PATH);
  if (!before.empty()) libraries.insert(libraries.begin(), before);
  // With --before= the others are "after"; otherwise each is named by its path.
  auto label = [&](const std::string& library) {
    if (before.empty()) return library;
    return std::string(library == before ? "before" : "after");
  };
  const std::string self = bench::selfPath();

  // results[library][cache][style] over the rounds.
  std::map<std::string, std::map<std::string, std::map<int, std::vector<ChildResult>>>> results;
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& library : libraries) {
      for (const int style : kStyles) {
        ChildResult cold;
        if (!runChild(self, library, style, "cold", &cold)) return 1;
        results[library]["cold"][style].push_back(cold);
        char folder[] = "/tmp/korva-startup-cache-XXXXXX";
        if (mkdtemp(folder) == nullptr) return 1;
        ChildResult fill;
        ChildResult warm;
        if (!runChild(self, library, style, folder, &fill) || !runChild(self, library, style, folder, &warm)) return 1;
        std::filesystem::remove_all(folder);
        results[library]["warm"][style].push_back(warm);
      }
    }
  }

  std::printf("Medians of %d rounds; ms, and in brackets as a multiple of the host's own first program in the "
              "same process.\n\n",
              rounds);
  std::printf("| library | cache | style | host's first program ms | GL initialise | first frame | worst frame "
              "of the first second | border on screen after ms |\n|---|---|---|---|---|---|---|---|\n");
  for (const std::string& library : libraries) {
    for (const char* cache : {"cold", "warm"}) {
      for (const int style : kStyles) {
        const std::vector<ChildResult>& runs = results[library][cache][style];
        std::vector<double> host, init, first, worst, border, initX, firstX, worstX;
        for (const ChildResult& r : runs) {
          host.push_back(r.hostProgram);
          init.push_back(r.glInit);
          first.push_back(r.firstFrame);
          worst.push_back(r.worstFrame);
          border.push_back(r.borderAfter);
          initX.push_back(r.glInit / r.hostProgram);
          firstX.push_back(r.firstFrame / r.hostProgram);
          worstX.push_back(r.worstFrame / r.hostProgram);
        }
        using bench::median;
        std::printf("| %s | %s | %d | %.0f | %.0f (%.2f) | %.0f (%.2f) | %.0f (%.2f) | %.0f |\n",
                    label(library).c_str(), cache,
                    style, median(host), median(init), median(initX), median(first), median(firstX), median(worst),
                    median(worstX), median(border));
      }
    }
  }
  return 0;
}
