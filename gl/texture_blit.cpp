#include "gl/texture_blit.h"

namespace fx {

void TextureBlit::create() {
  if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
}

void TextureBlit::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  framebuffer_ = 0;
}

namespace {

// Whether sampling `texture` reads its level 0 texels as they are stored: no channel swizzle and
// no other base level, which a blit would not apply.
bool samplesStoredTexels(GLuint texture) {
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint swizzle[4] = {0, 0, 0, 0};
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  GLint baseLevel = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &baseLevel);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return swizzle[0] == GL_RED && swizzle[1] == GL_GREEN && swizzle[2] == GL_BLUE && swizzle[3] == GL_ALPHA &&
         baseLevel == 0;
}

}  // namespace

bool TextureBlit::copy(GLuint texture, int width, int height, int x, int y) const {
  if (framebuffer_ == 0 || texture == 0 || width <= 0 || height <= 0) return false;
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);  // of the draw framebuffer
  if (sampleBuffers > 0 || !samplesStoredTexels(texture)) return false;
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Attached for this copy only: a framebuffer that kept the host's texture attached would keep
  // it alive after the host deletes it.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Sampling decodes an sRGB texture; a blit copies its bytes unless sRGB writes are switched on.
  GLint encoding = GL_LINEAR;
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  }
  const bool copies = complete && encoding == GL_LINEAR;
  if (copies) {
    glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
  return copies;
}

}  // namespace fx
