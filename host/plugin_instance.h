#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ffgl_abi.h"
#include "host/plugin_library.h"
#include "host/textures.h"

namespace fx::host {

// One plugin instance in an effect slot, created with code 18 on the current GL context and
// de-instantiated with code 19 by the destructor (the context must be current then as well).
// The library must outlive the instance.
class PluginInstance {
 public:
  // Null and the reason in *error when code 18 fails.
  static std::unique_ptr<PluginInstance> create(const PluginLibrary& library, const ff::ViewportStruct& viewport,
                                                std::string* error);
  static std::unique_ptr<PluginInstance> create(const PluginLibrary& library, int width, int height,
                                                std::string* error);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  void* id() const { return id_; }
  const PluginLibrary& library() const { return library_; }
  // The raw call with this instance's ID.
  ff::Mixed call(std::uint32_t code, ff::Mixed input) const { return library_.call(code, input, id_); }

  // Code 8 with float bits, or with the text pointer (null allowed: a host may send one).
  bool setFloat(int index, float value) const;
  bool setText(int index, const std::string& text) const;
  bool setTextPointer(int index, const char* text) const;
  // Code 9.
  std::optional<float> getFloat(int index) const;
  std::optional<std::string> getText(int index) const;
  // Code 7.
  std::optional<std::string> display(int index) const;

  bool setBeatInfo(float bpm, float barPhase) const;  // 38
  bool setTime(double seconds) const;                  // 20
  bool setHostInfo(const char* name, const char* version) const;  // 39
  bool resize(const ff::ViewportStruct& viewport);  // 23

  // Code 17. Each input may be null; the frame goes to hostFbo, which the host binds first (with
  // the viewport of the instance's last viewport size) as a real host does.
  bool processFrame(const std::vector<const InputTexture*>& inputs, GLuint hostFbo) const;
  bool processFrame(const std::vector<const InputTexture*>& inputs, const RenderTarget& target) const;
  // Code 17 with the texture records exactly as given (each may be null), for odd records.
  bool processFrameRecords(const std::vector<const ff::TextureStruct*>& records, GLuint hostFbo) const;

 private:
  PluginInstance(const PluginLibrary& library, void* id, const ff::ViewportStruct& viewport);

  const PluginLibrary& library_;
  void* id_ = nullptr;
  ff::ViewportStruct viewport_{};
};

}  // namespace fx::host
