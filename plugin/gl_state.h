#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace fx {

// A viewport as the host gives it: x, y, width, height.
struct Viewport {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Hands the host's context back in a known state after a GL entry: the given framebuffer and
// viewport, no program, vertex array, buffer or 2D texture bound on units 0 to 7, unit 0 active,
// blending off with the default function and equation.
void resetGlState(GLuint framebuffer, const Viewport& viewport);

// Applies resetGlState when the scope it guards ends, however it ends: a GL entry that an
// exception leaves still hands the host's context back in a known state.
class GlStateRestore {
 public:
  GlStateRestore(GLuint framebuffer, const Viewport& viewport) : framebuffer_(framebuffer), viewport_(viewport) {}
  ~GlStateRestore() { resetGlState(framebuffer_, viewport_); }
  GlStateRestore(const GlStateRestore&) = delete;
  GlStateRestore& operator=(const GlStateRestore&) = delete;

 private:
  GLuint framebuffer_;
  Viewport viewport_;
};

// The framebuffer binding and viewport that are current, to be restored later.
GLuint currentFramebuffer();
Viewport currentViewport();

}  // namespace fx
