#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/plugin_library.h"

namespace fx::stress {

struct StressOptions {
  std::string documents;  // the plugin's Documents folder (see TemporaryHome)
  std::string corpus;     // real host-written Advanced Output files, for the folder churn
  int instances = 16;
  int64_t framesPerInstance = 10000;
  uint64_t seed = 1;
  double parameterWriteProbability = 0.2;  // per parameter and frame
  bool churnFolders = true;
  // A time limit for the frames (0: none): each half of the run stops at its half of it, so that a
  // long run cut short still ends with its memory measured in the settled state.
  double maxSeconds = 0.0;
  // Called now and then with the frames run so far (for a progress line); may be empty.
  std::function<void(int64_t frames)> progress;
};

struct StressReport {
  int64_t frames = 0;       // frame calls made
  int64_t failures = 0;     // checks that failed
  std::vector<std::string> failureTexts;  // the first few, for the report
  double slowestFrameMs = 0.0;            // one plugMain frame call, the GL driver's draw included
  double slowestOwnWorkMs = 0.0;          // the same less the time inside glDrawArrays
  std::string slowestFrame;               // which frame that was
  std::string slowestOwnWorkFrame;        // and which frame did the most work of its own
  double seconds = 0.0;
  // Resident memory in one settled state (no instance, the folders back to one preset, the worker
  // having read them): after a warm-up, after the first half of the frames and after the second.
  double residentStartMiB = 0.0;
  double residentMiddleMiB = 0.0;
  double residentEndMiB = 0.0;
  double allocatedStartMiB = 0.0;  // of those, what the C allocator had handed out (allocatedMiB)
  double allocatedMiddleMiB = 0.0;
  double allocatedEndMiB = 0.0;
  double peakResidentMiB = 0.0;
  int64_t instancesCreated = 0;
  int64_t resizes = 0;
  int64_t folderOperations = 0;
};

// Resident memory after all the frames may exceed what the first half left by this much before it
// counts as growth: the allocator's and the driver's caches settle at about a few MiB either way.
inline constexpr double kResidentGrowthAllowedMiB = 32.0;

// True when the second half of the frames left resident memory near where the first half did
// (memory that grows with the frames shows there; the first half pays the caches' high-water mark).
inline bool residentMemorySettled(const StressReport& report) {
  return report.residentEndMiB < report.residentMiddleMiB + kResidentGrowthAllowedMiB;
}

// Many plugin instances of one library on the current GL context, driven interleaved in random
// order, each frame preceded by random host calls (parameters, tempo, sizes from 1 x 1 up, input
// present or absent, now and then a new instance in a slot) while another thread rewrites the
// host's Advanced Output folders. After every frame: the frame call's result, no GL error, the
// host's GL state handed back. Memory is measured in the same state before and after.
StressReport runStress(const host::PluginLibrary& library, const StressOptions& options);

}  // namespace fx::stress
