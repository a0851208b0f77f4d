#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

namespace fx::host {

// A viewport as glViewport takes it.
struct GlViewport {
  GLint x = 0;
  GLint y = 0;
  GLsizei width = 0;
  GLsizei height = 0;
};

// How the context differs from the state a plugin must hand back after any GL entry: the host's
// framebuffer and viewport, no program, vertex array or buffer (array, pixel pack and unpack)
// bound, no 2D texture on units 0 to 7 with unit 0 active, blending off with (ONE, ZERO) and
// FUNC_ADD. One text per difference; empty when the state is exactly that. Leaves unit 0 active.
std::vector<std::string> handedBackStateDifferences(GLuint framebuffer, const GlViewport& viewport);

// The pending GL errors, cleared, as texts ("GL_INVALID_VALUE", ...); empty when there is none.
std::vector<std::string> takeGlErrors();

}  // namespace fx::host
