#pragma once

#include <GL/glew.h>

namespace fx {

// Copies a texture texel for texel onto the bound draw framebuffer with a framebuffer blit: the
// driver's own copy path. A software rasteriser does it as a memory copy rather than running a
// fragment program for every pixel (a copy program costs it several times the CPU time), and a GPU
// driver takes its fastest copy. Needs the GL context current from create() to release().
class TextureBlit {
 public:
  void create();
  void release();

  // Copies texels [0, width) x [0, height) of level 0 of the 2D texture `texture` to the draw
  // framebuffer, its texel (0, 0) at pixel (x, y). False, with nothing drawn, where a blit cannot
  // do it, or would not give what sampling the texture gives: no framebuffer of its own, a texture
  // that cannot be a colour buffer, an sRGB texture, a swizzled one or one of another base level,
  // or a multisampled draw framebuffer (which some drivers refuse to blit into, as OpenGL ES does).
  // The read framebuffer binding, the active unit's texture and the texture's attachments are as
  // they were afterwards.
  bool copy(GLuint texture, int width, int height, int x, int y) const;

 private:
  GLuint framebuffer_ = 0;
};

}  // namespace fx
