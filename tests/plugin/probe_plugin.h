#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plugin/fx_plugin.h"
#include "platform/logging.h"
#include "plugin/monotonic_clock.h"

namespace fx::test {

// A small concrete plugin that records what the base asks of it.
class ProbePlugin : public FxPlugin {
 public:
  static constexpr PluginIdentity kIdentity{"PRB1", "Probe", "Probe", "probe", "0.1.0", 0, "probe plugin"};

  ProbePlugin() : FxPlugin(kIdentity) {}

  bool createGlResources() override {
    ++creates;
    return createResult;
  }
  void releaseGlResources() override { ++releases; }
  void renderFrame() override {
    ++renders;
    if (draw) draw(*this);
  }
  void onTextParameterChanged(int index) override { textChanges.push_back(index); }

  bool createResult = true;
  int creates = 0;
  int releases = 0;
  int renders = 0;
  std::function<void(ProbePlugin&)> draw;
  std::vector<int> textChanges;
};

// Time under the test's control: every reading returns `now`.
struct ManualClock {
  static inline double now = 0.0;
  static double read() { return now; }
  ManualClock() {
    now = 100.0;
    setClockSource(&ManualClock::read);
  }
  ~ManualClock() { setClockSource(nullptr); }
};

// Collects log lines sent through the process's host log function. While it lives the test thread
// is inside a host call, as the host's thread is when it calls the plugin: lines arrive at once.
struct LogLines {
  static inline std::vector<std::string> lines;
  static void receive(const char* message) { lines.emplace_back(message); }
  LogLines() {
    lines.clear();
    setHostLogFunction(&LogLines::receive);
  }
  ~LogLines() { setHostLogFunction(nullptr); }
  const HostCallScope hostCall;
};

}  // namespace fx::test
