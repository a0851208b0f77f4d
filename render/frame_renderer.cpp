#include "render/frame_renderer.h"

#include <GL/glew.h>

namespace fx {

bool FrameRenderer::create(Rimflare&) { return true; }

void FrameRenderer::release() {}

void FrameRenderer::render(Rimflare&) {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace fx
