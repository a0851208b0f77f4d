/*
 * Puts the GL context into a fixed state, and reads the framebuffer and viewport that a caller can
 * hand to that reset later.
 */
#include "plugin/gl_state.h"

namespace fx {

void resetGlState(GLuint framebuffer, const Viewport& viewport) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  for (int unit = 7; unit >= 0; --unit) {
    // glBindTexture acts on the active unit, so each unit is selected first.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
}

GLuint currentFramebuffer() {
  GLint binding = 0;
  // This reads the draw binding; resetGlState binds the name it is given for drawing and reading
  // alike.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  return static_cast<GLuint>(binding);
}

Viewport currentViewport() {
  GLint values[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, values);
  return Viewport{values[0], values[1], values[2], values[3]};
}

}  // namespace fx
