#include "styles/style_shader_sources.h"

namespace fx {

// Positions arrive in output pixels with y down; clip space has y up, so pixel (0, 0) lands on
// the top-left corner. Everything else goes through unchanged for the fragment stage, and the
// slice's two texels of the slice data texture come along: they are the same for every fragment of
// the slice, so they are fetched once per vertex instead of once per fragment (a texel fetch costs
// a software rasteriser more per fragment than all the rest of a simple style). The uniforms the
// fragment stage reads are handed on by handOnUniforms() (handedOnVertexGlsl, which comes before
// this text).
const char* const kBorderVertexMainGlsl = R"glsl(
uniform vec2 uRes;
uniform sampler2D uSliceData;

out float vU;
out float vV;
out vec2 vN;
out float vCD;
out float vHL;
flat out float vSlice;
flat out vec4 vSliceData;
flat out vec4 vSliceExtents;

void main() {
  vU = aU;
  vV = aV;
  vN = aN;
  vCD = aCD;
  vHL = aHL;
  vSlice = aSlice;
  handOnUniforms();
  // Slice i sits in column i, rows 0 and 1; with more slices than a texture row holds, the row
  // pair repeats below for every further texture width of slices.
  int slice = int(aSlice + 0.5);
  int width = textureSize(uSliceData, 0).x;
  ivec2 texel = ivec2(slice % width, 2 * (slice / width));
  vSliceData = texelFetch(uSliceData, texel, 0);
  vSliceExtents = texelFetch(uSliceData, texel + ivec2(0, 1), 0);
  gl_Position = vec4(aPos.x / uRes.x * 2.0 - 1.0, 1.0 - aPos.y / uRes.y * 2.0, 0.0, 1.0);
}
)glsl";

}  // namespace fx
