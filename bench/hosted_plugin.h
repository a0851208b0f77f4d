#pragma once

// A build of the plugin in a host's effect slot, for the benchmarks that measure a library from
// outside: loaded with dlopen, one instance (at 1920 x 1080 unless asked otherwise), driven only
// through plugMain.
#include <GL/glew.h>

#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/renderer_slot.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"

namespace bench {

// One build of the plugin as a host holds it: the library loaded with dlopen and one instance of
// it, driven only through plugMain.
class HostedPlugin {
 public:
  static std::unique_ptr<HostedPlugin> load(const std::string& path, int width = kWidth, int height = kHeight) {
    std::string error;
    auto hosted = std::unique_ptr<HostedPlugin>(new HostedPlugin());
    hosted->library_ = fx::host::PluginLibrary::load(path, &error);
    if (!hosted->library_ || !hosted->library_->initialise()) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
      return nullptr;
    }
    hosted->instance_ = fx::host::PluginInstance::create(*hosted->library_, width, height, &error);
    if (!hosted->instance_) {
      std::fprintf(stderr, "cannot instantiate %s: %s\n", path.c_str(), error.c_str());
      return nullptr;
    }
    for (const fx::host::ParameterInfo& info : hosted->library_->parameters()) hosted->parameters_[info.name] = info;
    // The settings of the README's table: "Over Input", a 3 x 3 grid.
    const bool ok = hosted->setOption("Output", 0) && hosted->setOption("Layout", 2) &&
                    hosted->setValue("Columns", 3.0f) && hosted->setValue("Rows", 3.0f);
    return ok ? std::move(hosted) : nullptr;
  }
  ~HostedPlugin() {
    instance_.reset();
    if (library_) library_->deinitialise();
  }

  bool setStyle(int style) { return setOption("Style", style); }
  bool setBeat(float bpm, float barPhase) { return instance_->setBeatInfo(bpm, barPhase); }
  bool setGrid(int columns, int rows) { return setValue("Columns", float(columns)) && setValue("Rows", float(rows)); }

  // The process call alone, the GPU's work of the frame not waited for: the plugin's own work on
  // the host's thread, in wall time and in the thread's CPU time.
  Timing processCall(const Host& host) {
    glFinish();
    timespec cpu0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto start = Clock::now();
    instance_->processFrame({&host.input()}, host.target().fbo());
    const double wall = secondsSince(start);
    timespec cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    glFinish();
    return {wall, double(cpu1.tv_sec - cpu0.tv_sec) + 1e-9 * double(cpu1.tv_nsec - cpu0.tv_nsec)};
  }

  // One frame into the host's output: the process call, finished.
  Timing timedFrame(const Host& host) {
    glFinish();
    return timed([&] { instance_->processFrame({&host.input()}, host.target().fbo()); });
  }

  bool setValue(const std::string& name, float value) {
    const auto found = parameters_.find(name);
    if (found == parameters_.end() || !instance_->setFloat(found->second.index, value)) {
      std::fprintf(stderr, "cannot set %s\n", name.c_str());
      return false;
    }
    return true;
  }
  bool setOption(const std::string& name, int element) {
    const auto found = parameters_.find(name);
    if (found == parameters_.end() || element >= static_cast<int>(found->second.elementValues.size())) {
      std::fprintf(stderr, "no option %d of %s\n", element, name.c_str());
      return false;
    }
    return setValue(name, found->second.elementValues[static_cast<size_t>(element)]);
  }

 private:
  HostedPlugin() = default;

  std::unique_ptr<fx::host::PluginLibrary> library_;
  std::unique_ptr<fx::host::PluginInstance> instance_;
  std::map<std::string, fx::host::ParameterInfo> parameters_;
};

}  // namespace bench
