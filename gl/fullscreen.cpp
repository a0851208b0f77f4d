/*
 * Draws a viewport-covering triangle without any vertex data and clears texture bindings; the
 * instance overload only forwards its size and vertex array to the other.
 */
#include "gl/fullscreen.h"

#include "gl/shader_program.h"
#include "plugin/fx_plugin.h"

namespace fx {

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), so vUV spans 0 to 2 and clipping leaves
// 0 to 1 on screen.
const char* const kFullScreenVertexSource = R"(#version 410 core
uniform vec2 uRes;
out vec2 vUV;
out vec2 vPix;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
  vUV = p * 0.5 + 0.5;
  vPix = vec2(vUV.x, 1.0 - vUV.y) * uRes;
}
)";

void drawFullScreenTriangle(ShaderProgram& program, const FxPlugin& instance) {
  drawFullScreenTriangle(program, instance.outputWidth(), instance.outputHeight(), instance.emptyVao());
}

void drawFullScreenTriangle(ShaderProgram& program, int width, int height, GLuint emptyVao) {
  const GLint resolution = program.uniformLocation("uRes");
  // The linker may drop an unused uRes, which then has location -1.
  if (resolution >= 0) glUniform2f(resolution, static_cast<float>(width), static_cast<float>(height));
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void unbindTextureUnit(GLuint unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace fx
