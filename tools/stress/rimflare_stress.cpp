// rimflare-stress: runs the plugin the way a busy show does, through its FFGL interface on a
// headless GL context, and reports what it measured. Two runs:
//   rimflare-stress                    16 instances x 10,000 frames of random host calls while the
//                                      host's Advanced Output folders are rewritten
//   rimflare-stress --hostile          each hostile file alone in the presets folder while one
//                                      instance draws "Advanced Output" frames
// --short gives the sizes the test suite runs.
#include <CLI/CLI.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/log_capture.h"
#include "host/plugin_library.h"
#include "tools/stress/draw_time.h"
#include "tools/stress/hostile_run.h"
#include "tools/stress/process_memory.h"
#include "tools/stress/stress_host.h"
#include "tools/stress/stress_run.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine, so resident memory is no measure of leaks
// there; its leak check at exit is.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The initial values double as the defaults shown by --help, which capture_default_str() reads
// from here. The hostile run uses corpus, cases, scale and size; the stress run uses corpus,
// instances, frames, minutes, seed and noChurn.
struct Options {
  std::string plugin = KORVA_DEFAULT_PLUGIN_PATH;
  std::string corpus = KORVA_CORPUS_DIR;
  bool hostile = false;
  bool shortForm = false;
  int instances = 16;
  long long frames = 10000;
  double minutes = 0.0;
  unsigned long long seed = 1;
  bool noChurn = false;
  // Empty stands for every known case. Exactly one name makes this process run the case itself;
  // with none or several, main() starts a child for each.
  std::vector<std::string> cases;
  double scale = 1.0;
  std::string size = "960x540";
  bool quiet = false;
  bool rowOnly = false;  // a child process of a hostile run: print the row of its one case only
};

// Returns the first number of /proc/loadavg, the average over the last minute, or -1 when the file
// cannot be opened or parsed. A report then prints -1.0 and the run goes on.
double loadAverage() {
  double load = -1.0;
  if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = -1.0;
    std::fclose(file);
  }
  return load;
}

// Copies the options into StressOptions, runs, and prints the report on stdout. The result is the
// process's exit status: 0 needs no failed check and settled memory, except under
// AddressSanitizer, where the memory verdict is still printed but does not decide.
int runStress(const fx::host::PluginLibrary& library, const Options& options, const std::string& documents) {
  fx::stress::StressOptions stress;
  stress.documents = documents;
  stress.corpus = options.corpus;
  stress.instances = options.instances;
  stress.framesPerInstance = options.frames;
  stress.seed = options.seed;
  stress.churnFolders = !options.noChurn;
  // Zero minutes stay zero seconds, which StressOptions takes as no limit.
  stress.maxSeconds = options.minutes * 60.0;
  // Widened before multiplying, so large counts do not overflow an int: 16 instances of 10,000
  // frames give 160,000. Under a time limit the run may end short of this total.
  const long long total = static_cast<long long>(options.instances) * options.frames;
  if (!options.quiet) {
    stress.progress = [total](int64_t frames) {
      std::fprintf(stderr, "\r%lld / %lld frames, peak %.0f MiB", static_cast<long long>(frames), total,
                   fx::stress::peakResidentMiB());
    };
  }
  // Read before the run and again while printing, because times measured on a machine busy with
  // other work are not comparable with those from an idle one.
  const double loadBefore = loadAverage();
  const fx::stress::StressReport r = fx::stress::runStress(library, stress);
  // Ends the progress line, which was rewritten in place with a carriage return.
  if (!options.quiet) std::fprintf(stderr, "\n");
  std::printf("stress: %d instances x %lld frames%s, seed %llu, load average %.1f before and %.1f after\n",
              options.instances, options.frames, options.minutes > 0.0 ? " or the time limit" : "", options.seed,
              loadBefore, loadAverage());
  std::printf("  frames run          %lld in %.0f s (%.1f frames/s)\n", static_cast<long long>(r.frames), r.seconds,
              r.seconds > 0 ? static_cast<double>(r.frames) / r.seconds : 0.0);
  std::printf("  slowest frame       %.1f ms (%s)\n", r.slowestFrameMs, r.slowestFrame.c_str());
  std::printf("  most own work       %.1f ms in one frame, the GL driver's draw aside (%s)\n", r.slowestOwnWorkMs,
              r.slowestOwnWorkFrame.c_str());
  std::printf("  memory              resident %.0f MiB before, %.0f MiB after half the frames, %.0f MiB after all; "
              "peak %.0f MiB\n",
              r.residentStartMiB, r.residentMiddleMiB, r.residentEndMiB, r.peakResidentMiB);
  std::printf("  allocated           %.0f MiB before, %.0f MiB after half the frames, %.0f MiB after all (malloc)\n",
              r.allocatedStartMiB, r.allocatedMiddleMiB, r.allocatedEndMiB);
  // With the allowance of 32 MiB, 400 MiB at the middle and 431 at the end count as settled; 432
  // does not, as the comparison is strict.
  const bool settled = fx::stress::residentMemorySettled(r);
  std::printf("  memory settled      %s\n", settled ? "yes (after all the frames as after half of them)"
                                                    : "NO: resident memory grew in the second half of the frames");
  std::printf("  host calls          %lld instances created, %lld resizes, %lld folder rewrites\n",
              static_cast<long long>(r.instancesCreated), static_cast<long long>(r.resizes),
              static_cast<long long>(r.folderOperations));
  std::printf("  failed checks       %lld\n", static_cast<long long>(r.failures));
  for (const std::string& text : r.failureTexts) std::printf("    %s\n", text.c_str());
  return r.failures == 0 && (settled || kAddressSanitizer) ? 0 : 1;
}

// The column widths here must match those in printHostileRow(), since the rows may come from other
// processes that share only the format.
void printHostileHeader(const fx::stress::HostileOptions& hostile, double loadBefore) {
  std::printf("hostile files at scale %g on a %dx%d output, load average %.1f at the start\n", hostile.scale,
              hostile.width, hostile.height, loadBefore);
  std::printf("%-22s %8s %7s %9s %13s %13s %10s %9s  %s\n", "file", "MiB", "frames", "shown s", "slowest ms",
              "own work ms", "draw ms", "peak MiB", "drawn");
  // The children write to the same stdout. When that is a pipe or a file, an unflushed header
  // would come out after their rows.
  std::fflush(stdout);
}

// Prints the row whatever the outcome, then returns the verdict: the file was shown, its borders
// were drawn and no frame check failed.
bool printHostileRow(const fx::stress::HostileResult& r) {
  std::printf("%-22s %8.1f %7lld %9.2f %13.1f %13.1f %10.1f %9.0f  %s%s\n", r.name.c_str(), r.fileMiB,
              static_cast<long long>(r.frames), r.pickupSeconds, r.slowestFrameMs, r.slowestOwnWorkMs, r.slowestDrawMs,
              r.peakResidentMiB, r.pickedUp ? r.drawn.c_str() : "never shown (the worker was still reading)",
              r.framesFailed ? "; FRAME CHECKS FAILED" : "");
  std::fflush(stdout);
  return r.pickedUp && r.bordersDrawn && !r.framesFailed;
}

// Runs one case in a process of its own (this program with --case), so that each case's peak
// memory is its own and a worker still busy with one file cannot hold up the next. The child
// prints its row; a child that dies or overruns is reported here.
bool runHostileChild(const Options& options, const std::string& name, double deadlineSeconds) {
  // The options go on as main() left them after parsing, so --short need not be passed: its scale
  // arrives as 0.020000 and its size as 192x108. The single --case keeps the child from starting
  // children of its own.
  std::vector<std::string> arguments = {"/proc/self/exe", "--hostile", "--row-only", "--case", name,
                                        "--plugin", options.plugin, "--corpus", options.corpus,
                                        "--scale", std::to_string(options.scale), "--size", options.size};
  if (options.quiet) arguments.push_back("--quiet");
  std::vector<char*> argv;
  // argv points into the strings of arguments, so nothing may be added to that vector from here
  // on; this is why --quiet is appended first. posix_spawn needs the closing null pointer.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns an error number instead of setting errno. With no file actions given, the
  // child inherits stdout, and its row lands in this process's table.
  if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
    std::printf("%-22s could not start a process for it\n", name.c_str());
    return false;
  }
  int status = 0;
  // The child gets 120 seconds beyond the case's own deadline: a deadline of 60 would stop it
  // after 180. The steady clock keeps this span right when the system time is changed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds + 120.0);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows it ends soon. It also
    // reaps the child, which would otherwise stay a zombie while the next cases run.
    if (std::chrono::steady_clock::now() > until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      std::printf("%-22s did not finish in time and was stopped\n", name.c_str());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A child ended by a signal could not report that itself, so its line is printed here.
  if (WIFSIGNALED(status)) {
    std::printf("%-22s CRASHED (%s)\n", name.c_str(), strsignal(WTERMSIG(status)));
    return false;
  }
  // A child that exited with a failure has already printed its row or its error, so only the
  // verdict is passed on.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Works in two roles. Without a library it is the parent: it prints the header, runs the cases one
// after another in children and combines their verdicts. With a library it runs the cases in this
// process. Returns 0 when all passed, 1 when one failed and 2 for an unusable size.
int runHostile(const fx::host::PluginLibrary* library, const Options& options, const std::string& documents) {
  fx::stress::HostileOptions hostile;
  hostile.documents = documents;
  hostile.corpus = options.corpus;
  hostile.scale = options.scale;
  hostile.cases = options.cases;
  // Both numbers must be read and be positive: 960x540 passes, while 960 and 0x540 are refused
  // before a header is printed or a child started.
  if (std::sscanf(options.size.c_str(), "%dx%d", &hostile.width, &hostile.height) != 2 || hostile.width <= 0 ||
      hostile.height <= 0) {
    std::fprintf(stderr, "--size %s is not WIDTHxHEIGHT\n", options.size.c_str());
    return 2;
  }
  if (!options.rowOnly) printHostileHeader(hostile, loadAverage());
  if (library == nullptr) {
    bool ok = true;
    for (const std::string& name : options.cases.empty() ? fx::stress::hostileFileCases() : options.cases) {
      // The call stands left of && so that the remaining cases still run after one has failed.
      ok = runHostileChild(options, name, hostile.deadlineSeconds) && ok;
    }
    std::printf("load average %.1f at the end\n", loadAverage());
    return ok ? 0 : 1;
  }
  if (!options.quiet) hostile.progress = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  const std::vector<fx::stress::HostileResult> results = fx::stress::runHostileFiles(*library, hostile);
  // With no draw call counted there is nothing to subtract, so the own-work column equals the
  // whole frame time.
  if (fx::stress::drawTimeSoFar().calls == 0) std::printf("(draw time not seen: own work includes the draw)\n");
  // No results means nothing was tested, which counts as a failure.
  bool ok = !results.empty();
  for (const fx::stress::HostileResult& r : results) ok = printHostileRow(r) && ok;
  return ok ? 0 : 1;
}

}  // namespace

// Parses the options, then either hands several hostile cases to child processes or sets this
// process up as the host and runs one job in it. Exit status 2 means the setup failed; 0 and 1 are
// the verdict of the run.
int main(int argc, char** argv) {
  Options options;
  CLI::App app{"rimflare-stress: runs the KORVA Rimflare plugin through its FFGL interface under stress (many "
               "instances, random host calls, the host's folders rewritten) or against hostile Advanced Output files, "
               "and reports frames, slowest frame and memory."};
  app.add_option("--plugin", options.plugin, "plugin library to load")->capture_default_str();
  app.add_option("--corpus", options.corpus, "folder of real Advanced Output files")->capture_default_str();
  app.add_flag("--hostile", options.hostile, "the hostile-file run instead of the stress run");
  app.add_flag("--short", options.shortForm, "the short form the tests run (fewer frames, smaller files)");
  app.add_option("--instances", options.instances, "stress: plugin instances")->capture_default_str();
  app.add_option("--frames", options.frames, "stress: frames per instance")->capture_default_str();
  app.add_option("--minutes", options.minutes,
                 "stress: time limit for the frames, half of it for each half of the run (0: none)")
      ->capture_default_str();
  app.add_option("--seed", options.seed, "stress: random seed")->capture_default_str();
  app.add_flag("--no-churn", options.noChurn, "stress: leave the host's folders alone");
  // The lambda is called on the spot and joins the case names with commas, so the help text
  // follows the list that hostileFileCases() returns.
  app.add_option("--case", options.cases, "hostile: only this file (repeatable); names: " + [] {
    std::string names;
    for (const std::string& name : fx::stress::hostileFileCases()) names += (names.empty() ? "" : ", ") + name;
    return names;
  }());
  app.add_option("--scale", options.scale, "hostile: size of the files (1 = full)")->capture_default_str();
  app.add_option("--size", options.size, "hostile: output size WIDTHxHEIGHT")->capture_default_str();
  app.add_flag("-q,--quiet", options.quiet, "no progress, no plugin log lines");
  // The empty group name hides the option from --help.
  app.add_flag("--row-only", options.rowOnly, "hostile: print the result rows only (used for the per-case processes)")
      ->group("");
  // --help also arrives here as a ParseError; app.exit() prints the help or the error and returns
  // the matching exit code.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  // Applied after parsing, so --short overrides --frames, --scale and --size given beside it. The
  // instance count stays: by default 16 x 25 = 400 frames.
  if (options.shortForm) {
    options.frames = 25;
    options.scale = 0.02;
    options.size = "192x108";
  }

  // Several hostile files: each in a process of its own, started from here.
  if (options.hostile && options.cases.size() != 1) return runHostile(nullptr, options, "");

  // Created only after the branch above, so a parent of several cases needs neither a GL context
  // nor the plugin.
  fx::stress::StressHost host(options.plugin);
  if (!host.ready()) {
    std::fprintf(stderr, "%s\n", host.error().c_str());
    return 2;
  }
  // Plugin log lines go to stderr, apart from the report on stdout.
  fx::host::LogCapture::setEcho(options.quiet ? nullptr : stderr);
  const int result = options.hostile ? runHostile(&host.library(), options, host.documents())
                                     : runStress(host.library(), options, host.documents());
  // The slice worker may still be reading a hostile file: the process ends without unwinding, so
  // that nothing it uses is destroyed under it.
  std::fflush(stdout);
  // Removed by hand because std::_Exit runs no destructors; it need not flush stdio either, hence
  // the flush before it.
  host.home().remove();
  std::_Exit(result);
}
