#include "gl/texture_blit.h"

namespace fx {

void TextureBlit::create() {
  if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
}

void TextureBlit::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  framebuffer_ = 0;
}

bool TextureBlit::copy(GLuint texture, int width, int height, int x, int y) const {
  if (framebuffer_ == 0 || texture == 0 || width <= 0 || height <= 0) return false;
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);  // of the draw framebuffer
  if (sampleBuffers > 0) return false;
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Attached for this copy only: a framebuffer that kept the host's texture attached would keep
  // it alive after the host deletes it.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
  return complete;
}

}  // namespace fx
