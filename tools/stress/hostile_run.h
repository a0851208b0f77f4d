#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/plugin_library.h"

namespace fx::stress {

struct HostileOptions {
  std::string documents;  // the plugin's Documents folder (see TemporaryHome)
  std::string corpus;     // real host-written files: the growing file is the largest of them
  int width = 960;
  int height = 540;
  double scale = 1.0;               // of the hostile files' counts and sizes
  std::vector<std::string> cases;   // empty: every hostile host file, then the growing file
  double deadlineSeconds = 300.0;   // per file, for the worker to read it
  std::function<void(const std::string& line)> progress;  // may be empty
};

// The name of the case in which a real preset file grows while the worker reads it.
inline constexpr const char* kGrowingFile = "growing-file";

struct HostileResult {
  std::string name;
  std::string what;
  double fileMiB = 0.0;
  int64_t frames = 0;             // drawn from placing the file until its borders had settled
  bool pickedUp = false;          // the picture changed to show the file
  double pickupSeconds = 0.0;     // from placing the file to the first frame that showed it
  double slowestFrameMs = 0.0;    // one frame call, the GL driver's draw included
  double slowestOwnWorkMs = 0.0;  // the same less the time inside glDrawArrays
  double slowestDrawMs = 0.0;     // the longest time one frame spent in glDrawArrays
  bool framesFailed = false;      // a frame call failed, left a GL error or the host's state
  bool bordersDrawn = false;      // the last frame holds lit border pixels
  std::string drawn;              // what the last frame shows
  double peakResidentMiB = 0.0;   // of the whole process so far
};

// Each hostile file alone in the host's presets folder (placed in one step, or grown in place for
// the growing file) while one plugin instance draws "Advanced Output" frames as fast as it can;
// between two files a small sentinel setup, so that every file's arrival shows as a change of the
// picture. Measures every frame from placing the file until the worker has read it and the frame
// shows it.
std::vector<HostileResult> runHostileFiles(const host::PluginLibrary& library, const HostileOptions& options);

// The case names runHostileFiles knows, in the order it runs them.
std::vector<std::string> hostileFileCases();

}  // namespace fx::stress
