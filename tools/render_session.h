#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"
#include "tools/image.h"
#include "tools/parameter_settings.h"

namespace fx::tools {

// The plugin in one effect slot of a headless host: loaded with dlopen, checked to be an FFGL
// effect, instantiated on the shared GL context with an output of width x height, fed an input
// picture, the host's tempo and bar phase each frame.
class RenderSession {
 public:
  // Loads and checks the library only (enough for --list); null and the reason on failure.
  static std::unique_ptr<RenderSession> load(const std::string& pluginPath, std::string* error);
  ~RenderSession();

  const host::PluginLibrary& library() const { return *library_; }
  const std::vector<host::ParameterInfo>& parameters() const { return parameters_; }

  // Creates the instance and the output; false and the reason on failure.
  bool start(int width, int height, std::string* error);
  bool apply(const ParameterSetting& setting, std::string* error);
  void setInput(const Image& picture);
  // One processed frame at the given beat position; tempo in beats per minute, seconds = host time,
  // which is also the plugin's frame clock.
  bool render(double beat, float bpm, double seconds, Image* frame, std::string* error);

 private:
  RenderSession() = default;

  std::unique_ptr<host::PluginLibrary> library_;
  std::vector<host::ParameterInfo> parameters_;
  std::unique_ptr<host::RenderTarget> target_;
  std::unique_ptr<host::InputTexture> input_;
  std::unique_ptr<host::PluginInstance> instance_;
};

}  // namespace fx::tools
