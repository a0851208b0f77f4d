// The parts of the headless host's GL context that do not depend on the backend (EGL or WGL).
#include <GL/glew.h>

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

}  // namespace fx::host
