#include "styles/style_shader_sources.h"

namespace fx {

// The fragment main: end fade, envelope, rainbow colours, draw-in, the seam blend at the path's end,
// brightness and the two outputs. styleAt and styleFollowsPath come before it, generated from the
// style table.
const char* const kStyleMainGlsl = R"glsl(
void main() {
  vec4 sd = vSliceData;
  vec4 sd2 = vSliceExtents;

  // Fade over the last quarter of the mesh's reach on each side, so glows never end in a hard edge.
  // One fade for both sides, the extent chosen (a software rasteriser runs both sides of a branch).
  float endFade = 1.0 - smoothstep(0.75, 1.0, abs(vV) / max(vV < 0.0 ? sd2.x : sd2.y, 1.0));

  // The band coordinate and its screen-space width are taken before any discard, so that the
  // derivative is computed while the whole pixel quad is still running.
  float T = max(uT, 0.5);
  float b = (uEdge0 - vV) / T;
  float aa = max(0.75 * fwidth(b), 1e-4);

  float env = sd.y;
  if (env <= 0.002) {
    discard;
  }

  Ctx c;
  c.u = vU;
  c.P = max(sd.x, 1.0);
  c.b = b;
  c.T = T;
  c.cd = vCD;
  c.hl = max(vHL, 1.0);
  c.t = uTime;
  c.dir = uDir;
  c.rnd = sd.z;
  c.aa = aa;
  c.det = uDetail;
  c.glow = uGlow;
  c.N = normalize(vN);
  c.px = gl_FragCoord.xy;

  // Rainbow: the hue runs once around each path and drifts with time, whatever the direction. The
  // colours are chosen by a select rather than a branch on uRainbow: a driver that builds a variant
  // of a program for each value of a uniform that a branch tests (zink) would otherwise build one
  // in the frame where "Colors" first turns to "Rainbow".
  float h = fract(vU / c.P - 0.1 * uTime);
  vec3 hue = hsv2rgb(vec3(h, 0.9, 1.0));
  bool rainbow = uRainbow == 1;
  c.A = rainbow ? hue : uA;
  c.B = rainbow ? mix(c.A, vec3(1.0), 0.6) : uB;

  float headBoost = 0.0;
  if (kDrawsIn && sd.w < 0.999) {
    float lim = sd.w * c.P;
    if (vU > lim + 0.5 * c.T) {
      discard;
    }
    headBoost = sd.w < 0.001 ? 0.0 : exp(-abs(vU - lim) / (2.0 * c.T));
  }

  vec4 r = styleAt(c);

  // The path ends where it starts: blend toward the style at u - P so non-repeating patterns join.
  float win = min(kSeamWindowThicknesses * c.T, kSeamWindowShare * c.P);
  if (kSeamBlend && styleFollowsPath() && c.u > c.P - win) {
    Ctx wrapped = c;
    wrapped.u = c.u - c.P;
    r = mix(r, styleAt(wrapped), smoothstep(c.P - win, c.P, c.u));
  }

  if (headBoost > 0.0) {
    r.rgb += c.B * headBoost * cover(c.b, kDrawInHeadFrom, kDrawInHeadTo, c.aa) * 0.8;
  }
  r.rgb = max(r.rgb, 0.0) * uBright;

  float k = clamp(env, 0.0, 1.0) * uOpacity * endFade;
  r *= k;

  oCol = vec4(r.rgb, clamp(max(max(r.a, r.r), max(r.g, r.b)), 0.0, 1.0));
  oOcc = vec4(0.0, 0.0, 0.0, clamp(r.a, 0.0, 1.0));

  // A fragment without light or occlusion leaves the picture as it was: it is left undrawn, which
  // spares its blending (most of a decoration style's mesh, and every frame style's beyond its
  // cover, ends here).
  if (oCol.a == 0.0 && oOcc.a == 0.0) {
    discard;
  }
}
)glsl";

}  // namespace fx
