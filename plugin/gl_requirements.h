#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

namespace fx {

// The OpenGL version that the plugin's shaders (#version 410 core) and calls need.
constexpr int kRequiredGlMajor = 4;
constexpr int kRequiredGlMinor = 1;

struct GlVersion {
  int major = 0;
  int minor = 0;
  bool atLeast(int wantedMajor, int wantedMinor) const {
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
  }
};

// The desktop OpenGL version at the start of a GL_VERSION string ("4.5 (Core Profile) Mesa ...");
// 0.0 for a null or unreadable string and for OpenGL ES ("OpenGL ES 3.2 ..."), which is another
// API. Inline, so that the headless host can read versions the same way without linking the plugin.
inline GlVersion parseGlVersion(const char* text) {
  GlVersion version;
  if (text == nullptr || *text < '0' || *text > '9') return version;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) version.major = version.major * 10 + (*p - '0');
  if (*p != '.' || p[1] < '0' || p[1] > '9') return GlVersion{};
  for (++p; *p >= '0' && *p <= '9'; ++p) version.minor = version.minor * 10 + (*p - '0');
  return version;
}

// The current context's version, from GL_VERSION: a GL 1.0 query that any context answers, unlike
// GL_MAJOR_VERSION (GL 3.0), which leaves GL_INVALID_ENUM behind on older contexts.
inline GlVersion currentGlVersion() {
  return parseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// Every GL entry point beyond GL 1.1 that the plugin calls: GLEW's pointers, which stay null when
// the driver does not resolve them. GL 1.0 and 1.1 functions are linked directly.
const std::vector<const char*>& requiredGlEntryPointNames();

// The first of them that GLEW left null; null when every one is loaded.
const char* missingGlEntryPoint();

// Empty when the current context is OpenGL 4.1 or later and every entry point the plugin calls is
// loaded; otherwise the log line that says what the context offers. Calls nothing beyond GL 1.1.
std::string glRequirementProblem();

}  // namespace fx
