/*
 * Makes the shared GL context current before loading the plugin; a failure of either leaves
 * library_ null and ready() false.
 */
#include "tools/stress/stress_host.h"

#include "host/egl_context.h"

namespace fx::stress {

StressHost::StressHost(const std::string& pluginPath) {
  host::EglContext& context = host::sharedContext();
  if (!context.valid() || !context.makeCurrent()) {
    error_ = "no GL context: " + context.error();
    return;
  }
  library_ = host::PluginLibrary::load(pluginPath, &error_);
}

}  // namespace fx::stress
