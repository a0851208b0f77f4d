// Style functions 11 to 21: the last thin lines, the thick frames drawn on frameBase and the
// corner decorations, which are placed by the corner distance cd and the half edge length hl
// rather than by u so that they mirror about every corner and edge middle.
#include "styles/style_shader_sources.h"

namespace fx {

// Each function in this GLSL text paints one fragment from its Ctx and returns light already
// multiplied by its coverage, with the occlusion in a. The text calls noise and framework helpers
// such as cover, gl and frameBase, so it must be joined after them, and the style table's
// shaderCall strings name its functions. Early exits and branches skip costly noise only where its
// result would be multiplied by 0, so widening a shape means widening its test and the table's
// lightFrom and lightTo too. The glow factors of sRoyal (0.35, 0.5) and sRedGoldFire (0.35, 1.2)
// recur in the table's StyleGlow entries and must stay equal.
const char* const kStyles11To21Glsl = R"glsl(
// 11 Star Sparkle: a line of A with five four-pointed stars of B drifting along it.
const float kCos2_1 = -0.50484610;  // cos(2.1)
const float kSin2_1 = 0.86320937;   // sin(2.1)

// The light of star i (fi = i) whose size follows sinSize = sin(2 t + 2.1 i).
float starLight(Ctx c, float fi, float sinSize) {
  float pos = fract(0.03 * c.t * c.dir * (1.0 + 0.3 * fi) + hash11(fi + 9.0 * c.rnd)) * c.P;
  vec2 p = vec2(wrapD(c.u - pos, c.P), (c.b - 0.15) * c.T);
  float s = c.T * (2.2 + 1.2 * sinSize);
  // Farther along the path than 1.67 sizes both rays are 0 and the core below 1e-21.
  return abs(p.x) < 1.7 * s ? star4(p, s) : 0.0;
}

vec4 sStars(Ctx c) {
  float m = cover(c.b, 0.0, 0.3, c.aa);
  float g = gl(distB(c, 0.0, 0.3), 0.7 * c.T * c.glow);
  vec3 col = c.A * m + 0.35 * c.A * g;
  // The stars' sizes: the sine and cosine of 2 t turned by 2.1 per star, a few products each
  // instead of a sine per star. The five stars are written out: every fragment adds all five, and
  // a loop's bookkeeping would cost a software rasteriser in each of them.
  float sin0 = sin(2.0 * c.t);
  float cos0 = cos(2.0 * c.t);
  float sin1 = sin0 * kCos2_1 + cos0 * kSin2_1;
  float cos1 = cos0 * kCos2_1 - sin0 * kSin2_1;
  float sin2 = sin1 * kCos2_1 + cos1 * kSin2_1;
  float cos2 = cos1 * kCos2_1 - sin1 * kSin2_1;
  float sin3 = sin2 * kCos2_1 + cos2 * kSin2_1;
  float cos3 = cos2 * kCos2_1 - sin2 * kSin2_1;
  float sin4 = sin3 * kCos2_1 + cos3 * kSin2_1;
  float st = starLight(c, 0.0, sin0);
  st += starLight(c, 1.0, sin1);
  st += starLight(c, 2.0, sin2);
  st += starLight(c, 3.0, sin3);
  st += starLight(c, 4.0, sin4);
  col += c.B * st;
  // The stars add light only.
  return vec4(col, 0.9 * m);
}

// 12 Royal Red: red metal (A) with shifting marble veins and rising flame licks in gold metal (B).
vec4 sRoyal(Ctx c) {
  float m = cover(c.b, 0.0, 1.0, c.aa);
  // The metal shows only where m is above 0; beyond the band only the glow is left.
  vec3 col = vec3(0.0);
  if (m > 0.0) {
    vec2 q = vec2(c.u / (1.2 * c.T * c.det), 1.4 * c.b);
    float w = fbm4(1.3 * q + 0.08 * c.t);
    float n = fbm5(q + vec2(1.8 * w, 0.0));
    float vein = smoothstep(0.47, 0.6, n) * (1.0 - smoothstep(0.6, 0.75, n));
    // The flame scale deliberately ignores det.
    float flame = smoothstep(0.55, 0.9, fbm4(vec2(c.u / (0.7 * c.T), 1.6 * c.b - 0.9 * c.t)));
    vec3 red = metal(c, c.A, 0.0, 1.0, 0.25);
    vec3 gold = metal(c, c.B, 0.0, 1.0, 0.8);
    col = mix(red, gold, clamp(1.4 * vein + 0.5 * flame, 0.0, 1.0));
  }
  float g = gl(distB(c, 0.0, 1.0), 0.5 * c.T * c.glow);
  return vec4(col * m + 0.35 * c.A * g, m);
}

// 13 Crimson Glow: a line of A with a thin core of B and a wide, gently breathing glow.
vec4 sCrimson(Ctx c) {
  float m = cover(c.b, 0.0, 0.3, c.aa);
  float g = gl(distB(c, 0.0, 0.3), 1.6 * c.T * c.glow);
  float pulse = 0.85 + 0.15 * sin(2.0 * c.t + 6.0 * c.rnd);
  vec3 rgb = 0.9 * c.A * m + 0.35 * c.B * lineAt(c.b, 0.15, 0.04, c.aa) + 0.7 * c.A * g * pulse;
  return vec4(rgb, 0.8 * m);
}

// 14 Red Gold Fire: a frame whose outer third is gold fire (B) over red (A) darkening inward,
// with a thin gold line and a red glow spilling into the picture.
vec4 sRedGoldFire(Ctx c) {
  float outerBand = cover(c.b, 0.0, 0.32, c.aa);
  // The fire shows only in the outer band.
  vec3 fireCol = vec3(0.0);
  if (outerBand > 0.0) {
    float n = fbm(vec2(c.u / (0.35 * c.T * c.det), 3.0 * c.b - 1.4 * c.t), 5);
    fireCol = mix(0.6 * c.B, 1.25 * c.B, smoothstep(0.35, 0.75, n));
  }
  float redT = clamp((c.b - 0.32) / 0.68, 0.0, 1.0);
  vec3 red = c.A * (0.55 + 0.45 * (1.0 - redT));
  float inner = 0.6 * lineAt(c.b, 0.72, 0.05, c.aa);
  vec3 col = mix(red, fireCol, outerBand) + 0.3 * c.B * inner;
  vec4 r = frameBase(c, col, 0.35);
  // Hard cut at the inner boundary: the glow only lights the picture inside the frame.
  float ig = gl((c.b - 1.0) * c.T, 1.2 * c.T * c.glow) * (c.b >= 1.0 ? 1.0 : 0.0);
  r.rgb += 0.35 * c.A * ig;
  return r;
}

// 15 Red Vignette: a soft frame fading out over 1.6 thicknesses, B at the edge turning to A,
// with a thin line of B on the edge. Static.
vec4 sRedVignette(Ctx c) {
  float tv = clamp(c.b / 1.6, 0.0, 1.0);
  float cov = (1.0 - smoothstep(0.0, 1.0, tv)) * smoothstep(-c.aa, c.aa, c.b);
  vec3 col = mix(c.B, c.A, smoothstep(0.0, 0.25, tv));
  float edge = lineAt(c.b, 0.02, 0.02, c.aa);
  return vec4(col * cov + 0.6 * c.B * edge, 0.95 * cov);
}

// 16 Red Glitter: a frame whose outer 30 % is gold glitter (B) and whose rest is red (A)
// darkening inward.
vec4 sRedGlitter(Ctx c) {
  float outerBand = cover(c.b, 0.0, 0.3, c.aa);
  float sparkle = glitter(c.px, c.t, 0.45, 1.3);
  vec3 gold = mix(0.45 * c.B, c.B, sparkle);
  float redT = clamp((c.b - 0.3) / 0.7, 0.0, 1.0);
  vec3 red = c.A * (0.45 + 0.55 * (1.0 - redT));
  return frameBase(c, mix(red, gold, outerBand), 0.35);
}

// 17 Fire Frame: a red frame (A, darker inward) with fire burning over it whose hottest parts
// turn to B.
vec4 sFireFrame(Ctx c) {
  if (frameCover(c, 0.3) <= 0.0) {
    return vec4(0.0);
  }
  float n = fbm5(vec2(c.u / (0.6 * c.T * c.det), 1.4 * c.b - 1.6 * c.t));
  float f = clamp(1.8 * n - 0.9 * c.b, 0.0, 1.0);
  vec3 fire = mix(c.A, 1.3 * c.B, smoothstep(0.35, 0.95, f));
  vec3 red = c.A * (0.6 + 0.4 * (1.0 - clamp(c.b, 0.0, 1.0)));
  vec3 col = mix(red, fire, smoothstep(0.25, 0.8, f));
  return frameBase(c, col, 0.3);
}

// 18 Lava Frame: dark molten rock (A) crossed by glowing cracks (B), flowing along the path
// toward smaller u when dir is +1.
vec4 sLava(Ctx c) {
  if (frameCover(c, 0.3) <= 0.0) {
    return vec4(0.0);
  }
  vec2 q = vec2(c.u / (0.9 * c.T * c.det) + 0.25 * c.t * c.dir, 1.2 * c.b);
  float w = fbm3(1.7 * q - 0.1 * c.t);
  float n = fbm5(q + 1.5 * w);
  float crack = 1.0 - smoothstep(0.02, 0.09, abs(n - 0.5));
  vec3 col = mix(0.7 * c.A, 1.3 * c.B, crack) + 0.25 * c.B * smoothstep(0.6, 0.9, n);
  return frameBase(c, col, 0.3);
}

// 19 Ribbons: brush strokes from every corner (sC) and every edge middle (sM), narrowing and
// bending inward, with a bristle texture and lighter centres. Static.
vec4 sRibbons(Ctx c) {
  float sC = abs(c.cd);
  float sM = abs(abs(c.cd) - c.hl);
  float L = min(0.42 * c.hl, 9.0 * c.T) * c.det;
  // A body lies between b = -0.6 and 2.05 (the centre less and plus the widest half-width) and
  // within s < L: beyond either, neither ribbon adds anything and the style is exactly clear.
  if (c.b <= -0.6 || c.b >= 2.05 || min(sC, sM) >= max(L, 1.0)) {
    return vec4(0.0);
  }
  float acc = 0.0;
  float hi = 0.0;
  // The nearer ribbon first: where the farther one has ended, the loop stops after one ribbon,
  // and a group of fragments that all stop skips the second ribbon's noise. Both sums take the
  // maximum, whose order does not matter.
  float sNear = min(sC, sM);
  float sFar = max(sC, sM);
  for (int k = 0; k < 2; ++k) {
    float s = (k == 0) ? sNear : sFar;
    float x = clamp(s / max(L, 1.0), 0.0, 1.0);
    float centre = 0.45 + 1.5 * x * x;
    float wid = 0.95 * (1.0 - x) + 0.1;
    float d = abs(c.b - centre) / wid;
    // Past the ribbon's end or beside it the body is 0 and changes neither sum.
    if (d < 1.0 && x < 1.0) {
      float body = (1.0 - smoothstep(0.55, 1.0, d)) * (1.0 - smoothstep(0.85, 1.0, x));
      float grain = fbm(vec2(0.6 * s / c.T, c.b), 3);
      float bristle = 0.65 + 0.35 * sin((c.b - centre) * 9.0 / wid + 6.0 * grain);
      acc = max(acc, body * bristle);
      hi = max(hi, body * (1.0 - smoothstep(0.0, 0.35, d)));
    }
    if (sFar >= max(L, 1.0)) {
      break;
    }
  }
  vec3 col = mix(c.A, c.B, 0.55 * hi);
  float cov = 0.9 * clamp(acc, 0.0, 1.0);
  return vec4(col * cov, 0.85 * cov);
}

// 20 Flame Tips: small flickering, swaying flames (A with a core of B) at every corner, edge
// middle and quarter point, rising from the outer boundary into the picture.
vec4 sFlameTips(Ctx c) {
  float sC = abs(c.cd);
  float sM = abs(abs(c.cd) - c.hl);
  float sQ = abs(abs(c.cd) - 0.5 * c.hl);
  float s = min(sC, min(sM, sQ));
  // Each quarter of an edge flickers with its own phase.
  float flick = 0.8 + 0.2 * sin(11.0 * c.t + 2.3 * floor(c.u / (0.5 * c.hl)));
  float len = 1.7 * flick * c.det;
  float y = c.b / len;
  float sway = 0.35 * sin(3.0 * y + 6.0 * c.t) * y;
  float halfW = 0.7 * c.T * c.det * (1.0 - y) * (0.65 + 0.35 * sin(y * 3.14159));
  float d = abs(s / max(halfW, 0.5) - sway);
  float body = (1.0 - smoothstep(0.85, 1.0, d)) * (c.b >= 0.0 ? 1.0 : 0.0)
               * (1.0 - smoothstep(0.95, 1.0, y));
  float core = (1.0 - smoothstep(0.2, 0.55, d)) * (1.0 - smoothstep(0.2, 0.7, y));
  vec3 col = mix(c.A, c.B, core) * (0.75 + 0.5 * core);
  return vec4(col * body, 0.95 * body);
}

// 21 Silver Hooks: chrome crescents at every corner and edge middle, horns pointing into the
// picture, with a bright rim of B. Static.
vec4 sHooks(Ctx c) {
  float sC = abs(c.cd);
  float sM = abs(abs(c.cd) - c.hl);
  float s = min(sC, sM);
  float R = 1.25 * c.T * c.det;
  vec2 p = vec2(s, c.b * c.T) / R;
  float r1 = length(p - vec2(0.0, 0.55));
  float r2 = length(p - vec2(0.0, 1.0));
  float outerDisk = 1.0 - smoothstep(0.92, 1.0, r1);
  float cut = smoothstep(0.78, 0.86, r2);
  float cres = outerDisk * cut * (c.b >= -0.05 ? 1.0 : 0.0);
  // Off the crescents every term is multiplied by 0.
  if (cres <= 0.0) {
    return vec4(0.0);
  }
  vec3 col = metal(c, c.A, -0.2, 1.3, 1.1) * cres;
  float rim = max(0.0, 1.0 - 9.0 * abs(r1 - 0.9));
  col += 0.7 * c.B * cres * rim * rim;
  return vec4(col, cres);
}
)glsl";

}  // namespace fx
