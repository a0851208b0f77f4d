// What building the style programs costs, cold (Mesa's shader cache empty) and warm (the same
// programs again, from the cache). A timed tool: run without arguments, it runs itself four times
// with MESA_SHADER_CACHE_DIR pointing at fresh folders, once cold and once warm for each of
//  --compile      the all-styles program built as at GL initialise (compile and link, with the
//                 statuses read), and each style's general program and its specialised program for
//                 the style's colours outside the seam windows started and polled as the renderer
//                 does: how long the start call takes, whether the driver reports it complete at
//                 the first poll, and the time until it is; then what the background-thread hint
//                 (glMaxShaderCompilerThreadsKHR) changes, on texts new to the cache;
//  --first-frame  the first frame an instance draws with the all-styles program (the driver
//                 generates its machine code at that draw), and the first three frames of every
//                 style with its own programs (a build, or a program's first draw with its code
//                 generation, in each), against the same style's next frame, at 1920 x 1080, a
//                 3 x 3 grid, "Over Input".
#include <GL/glew.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/renderer_slot.h"
#include "host/egl_context.h"
#include "styles/style_table.h"
#include "render/program_texts.h"
#include "styles/style_shader_sources.h"

namespace {

using bench::Clock;
using bench::Host;
using bench::Slot;

constexpr int kStyles = static_cast<int>(fx::kStyleCount);

double ms(double seconds) { return 1000.0 * seconds; }

// Starts a build as the renderer does and polls it until it is complete; a short sleep between
// polls stands for the frames in between.
struct BuildTiming {
  double start = 0.0;
  bool completeAtFirstPoll = false;
  double ready = 0.0;
  bool ok = false;
};

BuildTiming timeParallelBuild(fx::ShaderProgram& program, const std::string& fragment, const char* label) {
  BuildTiming timing;
  const auto begin = Clock::now();
  program.startBuild(fx::borderVertexSource().c_str(), fragment.c_str(), label);
  timing.start = bench::secondsSince(begin);
  fx::ShaderProgram::BuildState state = program.pollBuild();
  timing.completeAtFirstPoll = state != fx::ShaderProgram::BuildState::kPending;
  while (state == fx::ShaderProgram::BuildState::kPending) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state = program.pollBuild();
  }
  timing.ready = bench::secondsSince(begin);
  timing.ok = state == fx::ShaderProgram::BuildState::kReady;
  return timing;
}

int measureCompile() {
  GLint threads = 0;
  glGetIntegerv(GL_MAX_SHADER_COMPILER_THREADS_KHR, &threads);
  std::printf("background compiler threads at start (GL_MAX_SHADER_COMPILER_THREADS_KHR): %u\n",
              static_cast<unsigned>(threads));
  fx::ShaderProgram all;
  const auto begin = Clock::now();
  const bool built = all.build(fx::borderVertexSource().c_str(), fx::styleFragmentSource().c_str(), "rimflare");
  std::printf("all-styles program, compile and link: %.0f ms%s\n\n", ms(bench::secondsSince(begin)),
              built ? "" : " (FAILED)");
  all.release();

  std::printf("| # | style | general: start call ms | complete at first poll | ready after ms | specialised: start "
              "call ms | complete at first poll | ready after ms |\n|---|---|---|---|---|---|---|---|\n");
  std::vector<double> starts[2];
  for (int style = 0; style < kStyles; ++style) {
    std::printf("| %d | %s |", style, fx::stylePresets[static_cast<size_t>(style)].name);
    const std::string texts[2] = {fx::singleStyleFragmentSource(style),
                                  fx::singleStyleFragmentSource(style, fx::ProgramVariant{false, false, false})};
    for (int kind = 0; kind < 2; ++kind) {
      fx::ShaderProgram program;
      const BuildTiming t = timeParallelBuild(program, texts[kind], "style");
      starts[kind].push_back(t.start);
      std::printf(" %.0f | %s | %.0f%s |", ms(t.start), t.completeAtFirstPoll ? "yes" : "no", ms(t.ready),
                  t.ok ? "" : " (FAILED)");
      program.release();
    }
    std::printf("\n");
  }
  for (std::vector<double>& kind : starts) std::sort(kind.begin(), kind.end());
  std::printf("| | median | %.0f | | | %.0f | | |\n\n", ms(starts[0][starts[0].size() / 2]),
              ms(starts[1][starts[1].size() / 2]));

  // The hint, on texts the cache has never seen (a comment makes each one new).
  const unsigned hints[] = {0u, 4u, 0xFFFFFFFFu};
  for (unsigned hint : hints) {
    glMaxShaderCompilerThreadsKHR(hint);
    fx::ShaderProgram program;
    const std::string text = fx::singleStyleFragmentSource(14) + "// " +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "\n";
    const BuildTiming t = timeParallelBuild(program, text, "hint");
    std::printf("threads hint %u: Red Gold Fire, new text: start call %.0f ms, complete at first poll %s, "
                "ready after %.0f ms\n",
                hint, ms(t.start), t.completeAtFirstPoll ? "yes" : "no", ms(t.ready));
    program.release();
  }
  return 0;
}

int measureFirstFrames() {
  Host host;
  Slot shared(false);
  Slot own(true);
  if (!host.ready() || !shared.ready() || !own.ready()) return 1;
  host.timedCopy();
  const double copy = host.timedCopy().wall;
  std::printf("host copy: %.1f ms\n", ms(copy));

  shared.set(shared.plugin().params().style, 2.0f);
  const double sharedFirst = host.timedFrame(shared).wall;
  const double sharedNext = host.timedFrame(shared).wall;
  std::printf("all-styles program, first frame of the instance (Ice Neon): %.0f ms, next frame %.0f ms\n\n",
              ms(sharedFirst), ms(sharedNext));

  std::printf("| # | style | first frame ms | second frame ms | third frame ms | next frame ms | all-styles program "
              "frame ms |\n|---|---|---|---|---|---|---|\n");
  std::vector<double> firsts;
  std::vector<double> laters;
  for (int style = 0; style < kStyles; ++style) {
    own.set(own.plugin().params().style, static_cast<float>(style));
    // Where builds finish in their call a frame builds one program or draws one for the first time:
    // the first builds the general program, the second draws with it, the third builds the next.
    const double first = host.timedFrame(own).wall;
    const double second = host.timedFrame(own).wall;
    const double third = host.timedFrame(own).wall;
    const double next = host.timedFrame(own).wall;
    laters.push_back(std::max(second, third));
    shared.set(shared.plugin().params().style, static_cast<float>(style));
    host.timedFrame(shared);
    const double sharedFrame = host.timedFrame(shared).wall;
    firsts.push_back(first);
    const bool ready =
        own.plugin().renderer().stylePrograms().generalState(style) == fx::StylePrograms::State::kReady;
    std::printf("| %d | %s | %.0f | %.0f | %.0f | %.0f | %.0f |%s\n", style,
                fx::stylePresets[static_cast<size_t>(style)].name, ms(first), ms(second), ms(third), ms(next),
                ms(sharedFrame), ready ? "" : " (own program not ready)");
  }
  std::sort(firsts.begin(), firsts.end());
  std::sort(laters.begin(), laters.end());
  std::printf("| | median | %.0f | %.0f (of the second and third) | | | |\n| | worst | %.0f | %.0f | | | |\n",
              ms(firsts[firsts.size() / 2]), ms(laters[laters.size() / 2]), ms(firsts.back()), ms(laters.back()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    fx::host::EglContext& context = fx::host::sharedContext();
    if (!context.valid() || !context.makeCurrent() || !fx::ShaderProgram::parallelCompileSupported()) {
      std::fprintf(stderr, "needs a GL context with parallel shader compile\n");
      return 1;
    }
    if (std::strcmp(argv[1], "--compile") == 0) return measureCompile();
    if (std::strcmp(argv[1], "--first-frame") == 0) return measureFirstFrames();
    std::fprintf(stderr, "usage: %s [--compile | --first-frame]\n", argv[0]);
    return 2;
  }
  const std::string self = bench::selfPath();
  int failures = 0;
  for (const char* mode : {"--compile", "--first-frame"}) {
    char folder[] = "/tmp/korva-shader-cache-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    for (const char* cache : {"cold", "warm"}) {
      std::printf("\n## %s, shader cache %s\n\n", mode + 2, cache);
      std::fflush(stdout);
      const bool ran = bench::runChild(self, {mode}, bench::childEnvironment({"MESA_SHADER_CACHE"}, {bench::shaderCacheSetting(folder)}));
      failures += ran ? 0 : 1;
    }
    std::filesystem::remove_all(folder);
  }
  return failures == 0 ? 0 : 1;
}
