// Style functions 22 to 32: the remaining thick frames (all drawn on frameBase) and the four
// glowing line styles. sMetalFrame and sMarble take their colours as arguments so that the
// dispatcher can serve several indices with one function.
#include "styles/style_shader_sources.h"

namespace fx {

// Computes the colour and alpha of one fragment per call, as GLSL text in which every style takes
// the fragment's state in a Ctx and returns a vec4. Ctx, frameBase, gl and the noise helpers must
// be declared ahead of this text, because GLSL needs a declaration before use; for the same reason
// laserPulse stands before sLaser. The framed styles build an opaque colour first and let
// frameBase turn it into the result, several skipping their noise where frameCover is 0. Glows are
// added to rgb alone, so a fragment lit only by glow keeps alpha 0 in the line styles, which
// derive alpha from their lines.
const char* const kStyles22To32Glsl = R"glsl(
// 22 Silver Bevel: grainy bevelled metal in colour A with two fine lines of colour B and a faint
// glow of A into the picture. Static.
vec4 sMetalFrame(Ctx c, vec3 A, vec3 B, float shine) {
  vec3 col = vec3(0.0);
  if (frameCover(c, 0.35) > 0.0) {
    col = metal(c, A, 0.0, 1.0, shine);
    // The grain deliberately ignores det. Its three octaves written out cost the fragments beyond
    // the frame (which run this branch masked) about what fbm's loop costs them, and spare the
    // frame the loop's bookkeeping.
    float n = fbm3(vec2(c.u / (0.5 * c.T), 2.0 * c.b));
    col *= 0.85 + 0.3 * n;
    float edge = lineAt(c.b, 0.03, 0.03, c.aa) + lineAt(c.b, 0.6, 0.03, c.aa);
    col += 0.25 * B * edge;
  }
  vec4 r = frameBase(c, col, 0.35);
  float ig = gl((c.b - 1.0) * c.T, 0.6 * c.T * c.glow) * (c.b >= 1.0 ? 1.0 : 0.0);
  r.rgb += 0.12 * A * ig;
  return r;
}

// 23 Emerald: metal of A glowing from within along the middle of the band, a thin line of B down
// the middle and a glow of A on both sides. Static.
vec4 sEmerald(Ctx c) {
  // Where the frame does not cover, only the glow shows.
  vec4 r = vec4(0.0);
  if (frameCover(c, 0.4) > 0.0) {
    vec3 col = metal(c, c.A, 0.0, 1.0, 0.5);
    float inner = 0.5 + 0.5 * sinPi(c.b);
    col = 0.7 * col + 0.6 * c.A * inner + 0.4 * c.B * lineAt(c.b, 0.5, 0.06, c.aa);
    r = frameBase(c, col, 0.4);
  }
  r.rgb += 0.4 * c.A * gl(distB(c, 0.0, 1.0), 0.6 * c.T * c.glow);
  return r;
}

// 24 Aqua: water of A modulated by drifting noise with caustic lines of B, blended 30 % with
// polished metal of A.
vec4 sAqua(Ctx c) {
  if (frameCover(c, 0.4) <= 0.0) {
    return vec4(0.0);
  }
  vec2 q = vec2(c.u / (0.8 * c.T * c.det), 1.5 * c.b);
  float n = fbm5(q + vec2(0.2 * c.t, -0.15 * c.t));
  // Sixth power by products: pow() of a base that rounding could push below 0 is undefined.
  float k = 1.0 - abs(sin((n + 0.05 * c.t) * 12.0));
  float k2 = k * k;
  float caust = k2 * k2 * k2;
  vec3 col = c.A * (0.5 + 0.5 * n) + 0.9 * c.B * caust;
  col = mix(col, metal(c, c.A, 0.0, 1.0, 0.4), 0.3);
  return frameBase(c, col, 0.4);
}

// 25 Chrome Marble and 28 Magenta Marble: marble of colour A with fine veins of colour B that
// writhe as the warp field slides along the path (toward smaller u when dir is +1).
vec4 sMarble(Ctx c, vec3 A, vec3 B) {
  if (frameCover(c, 0.35) <= 0.0) {
    return vec4(0.0);
  }
  vec2 q = vec2(c.u / (1.1 * c.T * c.det), 1.3 * c.b);
  float w = fbm4(q + vec2(0.05 * c.t * c.dir, 0.0));
  float n = fbm5(1.4 * q + 2.2 * w);
  // Fifth power by products, for the same reason as in Aqua.
  float k = 1.0 - abs(sin(n * 10.0));
  float k2 = k * k;
  float vein = k2 * k2 * k;
  vec3 col = mix(0.75 * A, A, n) + 0.85 * B * vein;
  col = mix(col, metal(c, col, 0.0, 1.0, 0.5), 0.5);
  return frameBase(c, col, 0.35);
}

// 26 Gold Flame: polished metal of A with flames of B licking over its outer part.
vec4 sGoldFlame(Ctx c) {
  if (frameCover(c, 0.35) <= 0.0) {
    return vec4(0.0);
  }
  vec3 col = metal(c, c.A, 0.0, 1.0, 0.7);
  float n = fbm5(vec2(c.u / (0.45 * c.T * c.det), 2.2 * c.b - 1.3 * c.t));
  float f = smoothstep(0.5, 0.85, n) * (1.0 - smoothstep(0.0, 0.6, c.b));
  col = mix(col, 1.35 * c.B, f);
  return frameBase(c, col, 0.35);
}

// 27 Toxic: A glowing brightest along the middle of the band, flames of B over its outer part
// and a glow of A on both sides.
vec4 sToxic(Ctx c) {
  float inner = 0.55 + 0.45 * sinPi(c.b);
  vec3 col = c.A * (0.6 + 0.6 * inner);
  // The flames reach only from the outer boundary (outside it nothing of the frame shows) to
  // b = 0.7, where their fade ends.
  if (c.b > -c.aa && c.b < 0.7) {
    float n = fbm(vec2(c.u / (0.5 * c.T * c.det), 2.0 * c.b - 1.1 * c.t), 5);
    float f = smoothstep(0.55, 0.85, n) * (1.0 - smoothstep(0.1, 0.7, c.b));
    col = mix(col, 1.3 * c.B, f);
  }
  vec4 r = frameBase(c, col, 0.4);
  r.rgb += 0.45 * c.A * gl(distB(c, 0.0, 1.0), 0.7 * c.T * c.glow);
  return r;
}

// 29 Concert Flash: a bright line of A with a hot line of B and very wide glows of A, far inward
// and less far outward. Static.
vec4 sConcert(Ctx c) {
  float core = cover(c.b, 0.0, 0.35, c.aa);
  float hot = lineAt(c.b, 0.12, 0.08, c.aa);
  // The inner glow lights only b >= 0.35 and the outer one only b <= 0: one exponential serves both.
  bool inward = c.b >= 0.35;
  float glowAt = gl(inward ? (c.b - 0.35) * c.T : -c.b * c.T, (inward ? 4.5 : 2.0) * c.T * c.glow);
  float inner = inward ? glowAt : 0.0;
  float outer = c.b <= 0.0 ? glowAt : 0.0;
  vec3 rgb = 1.1 * c.A * core + 0.9 * c.B * hot + 0.75 * c.A * inner + 0.6 * c.A * outer;
  return vec4(rgb, 0.9 * core);
}

// 30 Rainbow Neon: a tube running once through the hue circle around the path, cycling with
// time, with a white core. Uses neither A nor B.
vec4 sRainbow(Ctx c) {
  float tube = lineAt(c.b, 0.35, 0.3, c.aa);
  float core = lineAt(c.b, 0.35, 0.09, c.aa);
  float h = fract(c.u / c.P - 0.15 * c.t * c.dir);
  vec3 col = hsv2rgb(vec3(h, 0.85, 1.0));
  float g = gl(distB(c, 0.05, 0.65), c.T * c.glow);
  vec3 rgb = 0.8 * col * tube + 0.45 * vec3(1.0, 1.0, 1.0) * core + 0.55 * col * g;
  return vec4(rgb, 0.6 * tube);
}

// 31 Lightning: a faint line of A with a wide glow and three jagged bolts of B, each holding its
// course for one strike interval (1/8, 1/11 and 1/14 of a time unit).
vec4 sLightning(Ctx c) {
  float base = 0.4 * lineAt(c.b, 0.3, 0.06, c.aa);
  float bolt = 0.0;
  // A four-octave sum lies in [0, 0.9375), so a course y stays within [-0.9, 1.35]: farther from
  // it than the bolt's half-width (at most 0.11), a bolt's line is 0.
  float reach = 0.11 + 2.0 * c.aa + 0.01;
  for (int i = 0; i < 3; ++i) {
    // Beyond the widest bolt's reach no bolt lights the fragment: it leaves the loop, and a group
    // of fragments that all leave it skips the other bolts' noise.
    if (c.b <= -0.9 - reach || c.b >= 1.35 + reach) {
      break;
    }
    float fi = float(i);
    float tt = floor(c.t * (8.0 + 3.0 * fi));
    // The course scale deliberately ignores det.
    float w = 0.05 + 0.03 * fi;
    if (c.b > -0.9 - w - 2.0 * c.aa - 0.01 && c.b < 1.35 + w + 2.0 * c.aa + 0.01) {
      float y = 0.3 + 2.4 * (fbm(vec2(c.u / (c.T * (3.0 + fi)), 1.7 * tt + 9.0 * fi), 4) - 0.5);
      bolt += lineAt(c.b, y, w, 2.0 * c.aa) * (0.6 + 0.4 * hash11(tt + fi));
    }
  }
  float g = gl(distB(c, -0.5, 1.1), 1.2 * c.T * c.glow);
  return vec4(c.A * (base + 0.5 * g) + c.B * bolt, 0.5 * min(bolt, 1.0));
}

// 32 Laser Pulse: two thin lines of A along which four pulses race a quarter path apart, each a
// sharp head with a long tail that always lies on the side of smaller u.
// Pulse i (fi = i), its head and tail, at the fragment.
float laserPulse(Ctx c, float fi) {
  float pos = fract(0.18 * c.t * c.dir + 0.25 * fi + c.rnd) * c.P;
  float du = wrapD(c.u - pos, c.P);
  float tail = exp(-max(-du, 0.0) / (12.0 * c.T))
               * (du >= -40.0 * c.T && du <= 0.0 ? 1.0 : 0.0);
  return tail + exp(-abs(du) / (0.8 * c.T));
}

vec4 sLaser(Ctx c) {
  float l1 = lineAt(c.b, 0.15, 0.045, c.aa);
  float l2 = lineAt(c.b, 0.85, 0.045, c.aa);
  // Every fragment adds all four pulses: written out, they spare a software rasteriser the
  // bookkeeping of a loop in each.
  float pulses = laserPulse(c, 0.0) + laserPulse(c, 1.0) + laserPulse(c, 2.0) + laserPulse(c, 3.0);
  float g = gl(distB(c, 0.1, 0.9), 0.6 * c.T * c.glow);
  float lines = l1 + l2;
  vec3 rgb = c.A * lines * (0.35 + pulses) + 0.4 * c.B * lines * pulses
           + 0.3 * c.A * g * (0.5 + pulses);
  return vec4(rgb, 0.6 * lines);
}
)glsl";

}  // namespace fx
