#include "styles/style_shader_sources.h"

namespace fx {

// Positions arrive in output pixels with y down; clip space has y up, so pixel (0, 0) lands on
// the top-left corner. Everything else goes through unchanged for the fragment stage.
const char* const kBorderVertexGlsl = R"glsl(#version 410 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in float aU;
layout(location = 2) in float aV;
layout(location = 3) in vec2 aN;
layout(location = 4) in float aCD;
layout(location = 5) in float aHL;
layout(location = 6) in float aSlice;

uniform vec2 uRes;

out float vU;
out float vV;
out vec2 vN;
out float vCD;
out float vHL;
flat out float vSlice;

void main() {
  vU = aU;
  vV = aV;
  vN = aN;
  vCD = aCD;
  vHL = aHL;
  vSlice = aSlice;
  gl_Position = vec4(aPos.x / uRes.x * 2.0 - 1.0, 1.0 - aPos.y / uRes.y * 2.0, 0.0, 1.0);
}
)glsl";

}  // namespace fx
