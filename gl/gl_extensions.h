#pragma once

#include <GL/glew.h>

#include <cstring>

#include "plugin/gl_requirements.h"

namespace fx {

// Whether the current context lists the extension in GL_EXTENSIONS. GLEW's own flags are no
// answer: with glewExperimental set they report every extension whose entry points resolve, and
// drivers export entry points for extensions they do not offer. Inline, so that the headless host
// can ask the same question without linking the plugin's GL helpers.
// The indexed list is GL 3.0: an older context (or one whose loader left glGetStringi null) has no
// answer here rather than a GL_INVALID_ENUM from GL_NUM_EXTENSIONS left pending.
inline bool hasGlExtension(const char* name) {
  if (!currentGlVersion().atLeast(3, 0) || glGetStringi == nullptr) return false;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* listed = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (listed != nullptr && std::strcmp(listed, name) == 0) return true;
  }
  return false;
}

}  // namespace fx
