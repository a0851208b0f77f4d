#include "styles/style_shader_sources.h"

namespace fx {

// Positions arrive in output pixels with y down; clip space has y up, so pixel (0, 0) lands on
// the top-left corner. Everything else goes through unchanged for the fragment stage, and the
// slice's two texels of the slice data texture come along: they are the same for every fragment of
// the slice, so they are fetched once per vertex instead of once per fragment (a texel fetch costs
// a software rasteriser more per fragment than all the rest of a simple style).
const char* const kBorderVertexMainGlsl = R"glsl(
uniform vec2 uRes;
uniform sampler2D uSliceData;
uniform float uTime;
uniform float uDir;
uniform float uT;
uniform float uEdge0;
uniform float uGlow;
uniform float uDetail;
uniform float uBright;
uniform vec3 uA;
uniform vec3 uB;
uniform float uOpacity;
// The general programs' switches (the specialised programs have them as constants).
uniform int uStyle;
uniform int uRainbow;
uniform int uOutsideSeams;
// The glow program's values (see its styleAt); the style programs read none of them.
uniform vec2 uGlowSpan;
uniform vec2 uGlowOuter;
uniform vec2 uGlowInner;
uniform vec2 uGlowPulse;

// The frame's settings for the fragment stage, which reads them under the same names.
out FrameSettings {
  flat float uTime;
  flat float uDir;
  flat float uT;
  flat float uEdge0;
  flat float uGlow;
  flat float uDetail;
  flat float uBright;
  flat vec3 uA;
  flat vec3 uB;
  flat float uOpacity;
} settings;

out StyleSwitch {
  flat int uStyle;
} styleSwitch;

out RainbowSwitch {
  flat int uRainbow;
} rainbowSwitch;

out SeamSwitch {
  flat int uOutsideSeams;
} seamSwitch;

out GlowSettings {
  flat vec2 uGlowSpan;
  flat vec2 uGlowOuter;
  flat vec2 uGlowInner;
  flat vec2 uGlowPulse;
} glowSettings;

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
  settings.uTime = uTime;
  settings.uDir = uDir;
  settings.uT = uT;
  settings.uEdge0 = uEdge0;
  settings.uGlow = uGlow;
  settings.uDetail = uDetail;
  settings.uBright = uBright;
  settings.uA = uA;
  settings.uB = uB;
  settings.uOpacity = uOpacity;
  styleSwitch.uStyle = uStyle;
  rainbowSwitch.uRainbow = uRainbow;
  seamSwitch.uOutsideSeams = uOutsideSeams;
  glowSettings.uGlowSpan = uGlowSpan;
  glowSettings.uGlowOuter = uGlowOuter;
  glowSettings.uGlowInner = uGlowInner;
  glowSettings.uGlowPulse = uGlowPulse;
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
