#pragma once

#include <string>

namespace fx::host {

// The context a host asks for. Video hosts give OpenGL 4.1 core or later; other flavours (an old
// version, a compatibility profile) show how the plugin meets the contexts some hosts give. A
// driver may give a later version than asked for (Mesa's MESA_GL_VERSION_OVERRIDE caps it).
struct ContextFlavour {
  int major = 4;
  int minor = 1;
  bool core = true;  // false: compatibility profile (the only one below 3.2)
};

// A headless OpenGL context (4.1 core unless asked otherwise) on Mesa through EGL's surfaceless
// platform, made current on the creating thread. GL entry points are loaded with GLEW once the
// context is current.
class EglContext {
 public:
  explicit EglContext(ContextFlavour flavour = {});
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // False when no context could be created; error() then says why.
  bool valid() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }

  bool makeCurrent();
  std::string renderer() const;

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

// One context per process, created on first use and kept until exit: llvmpipe compiles shaders
// slowly, so tests and tools share it.
EglContext& sharedContext();

// Asks the current context's driver to compile and link on the calling thread (a background
// thread count of 0, GL_KHR_parallel_shader_compile or its ARB form), so that a program is complete
// as soon as glLinkProgram returns. False when the driver offers neither extension.
bool requestSynchronousShaderCompiles();

}  // namespace fx::host
