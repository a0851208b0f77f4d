// The parts of the headless host's GL context that do not depend on the backend (EGL or WGL).
#include <GL/glew.h>

#include "gl/gl_extensions.h"
#include "host/egl_context.h"

namespace fx::host {

std::string EglContext::renderer() const {
  if (!valid()) return {};
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text != nullptr ? text : "";
}

EglContext& sharedContext() {
  // Never destroyed: the process may still hold GL objects of plugin instances at exit.
  static EglContext* context = new EglContext();
  return *context;
}

bool requestSynchronousShaderCompiles() {
  if (hasGlExtension("GL_KHR_parallel_shader_compile") && glMaxShaderCompilerThreadsKHR != nullptr) {
    glMaxShaderCompilerThreadsKHR(0);
    return true;
  }
  if (hasGlExtension("GL_ARB_parallel_shader_compile") && glMaxShaderCompilerThreadsARB != nullptr) {
    glMaxShaderCompilerThreadsARB(0);
    return true;
  }
  return false;
}

}  // namespace fx::host
