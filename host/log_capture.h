#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/ffgl_abi.h"

namespace fx::host {

// The host's log function and what it received. A plugin keeps one process-wide callback pointer,
// so the collector is process-wide too; tests clear it before the step they look at.
class LogCapture {
 public:
  // The function handed to the plugin's SetLogCallback.
  static ff::LogFn callback();

  static void clear();
  static std::vector<std::string> lines();
  // Lines containing the fragment.
  static std::vector<std::string> linesWith(std::string_view fragment);
  // The thread each line arrived on, in the order of lines(): a host's log function may be called
  // only on the host's own thread.
  static std::vector<std::thread::id> callerThreads();
  // Also write each received line to the stream (for example stderr in the render tool); null stops it.
  static void setEcho(std::FILE* stream);
};

}  // namespace fx::host
