#include "styles/style_shader_sources.h"

namespace fx {

// The dispatcher and main. uStyle is a uniform, so every fragment of a draw takes the same branch.
const char* const kStyleMainGlsl = R"glsl(
vec4 styleAt(Ctx c) {
  if (uStyle == 0) return sFireEdge(c);
  if (uStyle == 1) return sGlitch(c);
  if (uStyle == 2) return sIceNeon(c);
  if (uStyle == 3) return sRedNeon(c);
  if (uStyle == 4) return sTriple(c);
  if (uStyle == 5) return sGoldZigzag(c);
  if (uStyle == 6) return sScallop(c);
  if (uStyle == 7) return sGoldGlitter(c);
  if (uStyle == 8) return sSweep(c);
  if (uStyle == 9) return sBraid(c);
  if (uStyle == 10) return sDash(c);
  if (uStyle == 11) return sStars(c);
  if (uStyle == 12) return sRoyal(c);
  if (uStyle == 13) return sCrimson(c);
  if (uStyle == 14) return sRedGoldFire(c);
  if (uStyle == 15) return sRedVignette(c);
  if (uStyle == 16) return sRedGlitter(c);
  if (uStyle == 17) return sFireFrame(c);
  if (uStyle == 18) return sLava(c);
  if (uStyle == 19) return sRibbons(c);
  if (uStyle == 20) return sFlameTips(c);
  if (uStyle == 21) return sHooks(c);
  if (uStyle == 22) return sMetalFrame(c, c.A, c.B, 1.0);
  if (uStyle == 23) return sEmerald(c);
  if (uStyle == 24) return sAqua(c);
  if (uStyle == 25) return sMarble(c, c.A, c.B);
  if (uStyle == 26) return sGoldFlame(c);
  if (uStyle == 27) return sToxic(c);
  if (uStyle == 28) return sMarble(c, c.A, c.B);
  if (uStyle == 29) return sConcert(c);
  if (uStyle == 30) return sRainbow(c);
  if (uStyle == 31) return sLightning(c);
  return sLaser(c);
}

// Whether the style reads the position along the path. One that does not looks the same at u and
// at u - P, so the seam blend would only mix its result with itself; it is left out.
bool styleFollowsPath() {
  return !(uStyle == 2 || uStyle == 7 || uStyle == 13 || uStyle == 15 || uStyle == 16 || uStyle == 19 ||
           uStyle == 21 || uStyle == 23 || uStyle == 29);
}

void main() {
  vec4 sd = vSliceData;
  vec4 sd2 = vSliceExtents;

  // Fade over the last quarter of the mesh's reach on each side, so glows never end in a hard edge.
  float endFade;
  if (vV < 0.0) {
    endFade = 1.0 - smoothstep(0.75, 1.0, -vV / max(sd2.x, 1.0));
  } else {
    endFade = 1.0 - smoothstep(0.75, 1.0, vV / max(sd2.y, 1.0));
  }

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
  c.A = uA;
  c.B = uB;

  // Rainbow: the hue runs once around each path and drifts with time, whatever the direction.
  if (uRainbow == 1) {
    float h = fract(vU / c.P - 0.1 * uTime);
    c.A = hsv2rgb(vec3(h, 0.9, 1.0));
    c.B = mix(c.A, vec3(1.0), 0.6);
  }

  float headBoost = 0.0;
  if (sd.w < 0.999) {
    float lim = sd.w * c.P;
    if (vU > lim + 0.5 * c.T) {
      discard;
    }
    headBoost = sd.w < 0.001 ? 0.0 : exp(-abs(vU - lim) / (2.0 * c.T));
  }

  vec4 r = styleAt(c);

  // The path ends where it starts: blend toward the style at u - P so non-repeating patterns join.
  float win = min(12.0 * c.T, 0.25 * c.P);
  if (styleFollowsPath() && c.u > c.P - win) {
    Ctx wrapped = c;
    wrapped.u = c.u - c.P;
    r = mix(r, styleAt(wrapped), smoothstep(c.P - win, c.P, c.u));
  }

  if (headBoost > 0.0) {
    r.rgb += c.B * headBoost * cover(c.b, -0.3, 1.3, c.aa) * 0.8;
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
