#pragma once

#include <memory>
#include <string>

#include "host/plugin_library.h"
#include "tools/stress/host_folders.h"

namespace fx::stress {

// This process set up as the host of a stress or hostile-file run: a temporary home made the
// user's first (the plugin's worker reads HOME from its first scan on), then the shared GL context
// made current and the plugin library loaded.
class StressHost {
 public:
  explicit StressHost(const std::string& pluginPath);

  // False when there is no GL context or the library did not load; error() says why.
  bool ready() const { return library_ != nullptr; }
  const std::string& error() const { return error_; }
  const host::PluginLibrary& library() const { return *library_; }
  TemporaryHome& home() { return home_; }
  const std::string& documents() const { return home_.documents(); }

 private:
  TemporaryHome home_;
  std::unique_ptr<host::PluginLibrary> library_;
  std::string error_;
};

}  // namespace fx::stress
