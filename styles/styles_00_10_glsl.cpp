#include "styles/style_shader_sources.h"

namespace fx {

// The thin-line styles, Fire Edge to Dash Line. Each returns premultiplied emitted rgb and an
// occlusion in a; glow terms add light without adding occlusion.
const char* const kStyles00To10Glsl = R"glsl(
// 0 Fire Edge: an edge line with fire rising inward in drifting patches; corners always burn.
vec4 sFireEdge(Ctx c) {
  float line = cover(c.b, 0.0, 0.16, c.aa);
  float lineGlow = gl(distB(c, 0.0, 0.16), 0.6 * c.T * c.glow);
  float zone = smoothstep(0.52, 0.8, vnoise(vec2(c.u / (10.0 * c.T * c.det), 0.12 * c.t + 7.0 * c.rnd)));
  zone = max(zone, 0.9 * gl(abs(c.cd), 4.0 * c.T));
  float h = 0.6 + 4.0 * zone;
  float y = max(c.b, 0.0);
  // Five octaves stay below 0.96875, so 1.7 n stays below 1.65: deeper than 1.65 h, outside
  // b = -0.6 or without a zone the fire is 0.
  vec3 fire = vec3(0.0);
  if (c.b > -0.6 && y < 1.65 * h && zone > 0.0) {
    float n = fbm(vec2(c.u / (1.1 * c.T * c.det), 0.55 * y - 1.7 * c.t), 5);
    float f = clamp(1.7 * n - y / h, 0.0, 1.0) * smoothstep(-0.6, 0.15, c.b);
    fire = fireRamp(1.25 * f) * f * 1.6 * zone;
  }
  return vec4(0.9 * c.A * line + 0.25 * c.A * lineGlow + fire, 0.85 * line);
}

// 1 Glitch Pixel: displaced coloured blocks per cell, jumping nine times per time unit.
const vec3 kGlitchPalette[7] = vec3[7](
  vec3(1.0, 0.15, 0.2), vec3(0.2, 1.0, 0.35), vec3(0.2, 0.45, 1.0), vec3(0.2, 0.95, 1.0),
  vec3(1.0, 0.25, 0.95), vec3(1.0, 0.92, 0.2), vec3(1.0, 1.0, 1.0));

vec4 sGlitch(Ctx c) {
  float cellW = 0.9 * c.T * c.det;
  float cell = floor(c.u / cellW);
  float tick = floor(9.0 * c.t);
  vec3 h = hash32(vec2(cell, tick + 13.0 * c.rnd));
  float off = 0.9 * (h.x - 0.5);
  float wid = 0.18 + 0.5 * h.y;
  float on = h.z >= 0.12 ? 1.0 : 0.0;
  float m = cover(c.b - off, 0.0, wid, c.aa) * on;
  int k = clamp(int(floor(7.0 * hash12(vec2(1.7 * cell, tick)))), 0, 6);
  vec3 col = mix(kGlitchPalette[k], c.A, 0.15);
  float base = 0.6 * cover(c.b, 0.0, 0.12, c.aa);
  return vec4(col * m + c.A * base * (1.0 - m), max(m, base));
}

// 2 Ice Neon: two still tubes, the outer one with a bright core of colour B.
vec4 sIceNeon(Ctx c) {
  float t1 = lineAt(c.b, 0.22, 0.17, c.aa);
  float t2 = lineAt(c.b, 0.72, 0.07, c.aa);
  float core1 = lineAt(c.b, 0.22, 0.06, c.aa);
  float g = gl(distB(c, 0.05, 0.8), 0.9 * c.T * c.glow);
  return vec4(c.A * (0.75 * t1 + 0.9 * t2) + 0.7 * c.B * core1 + 0.55 * c.A * g, 0.5 * (t1 + t2));
}

// 3 Red Neon: a tube with bright rims and three travelling hot spots.
// Hot spot i (fi = i) at the fragment.
float redNeonHot(Ctx c, float fi) {
  float pos = fract(c.t * (0.05 + 0.03 * fi) * c.dir + c.rnd + 0.37 * fi) * c.P;
  float d = wrapD(c.u - pos, c.P) / (3.5 * c.T);
  return exp(-(d * d));
}

vec4 sRedNeon(Ctx c) {
  float tube = cover(c.b, 0.05, 0.7, c.aa);
  float edge = lineAt(c.b, 0.12, 0.08, c.aa) + lineAt(c.b, 0.62, 0.08, c.aa);
  float g = gl(distB(c, 0.05, 0.7), 1.1 * c.T * c.glow);
  // Every fragment adds all three spots: written out, they spare a software rasteriser the
  // bookkeeping of a loop in each.
  float hot = redNeonHot(c, 0.0) + redNeonHot(c, 1.0) + redNeonHot(c, 2.0);
  return vec4(c.A * (0.55 * tube + 0.6 * edge) + 0.6 * c.A * g + 0.9 * c.B * hot * (tube + 0.8 * g),
              0.6 * tube);
}

// 4 Triple Tech: three lines, two capsules sliding on each; the middle line runs the other way.
// Capsule k (0 or 1) of the line at pos (line fi = i), sliding at sp.
float tripleCapsule(Ctx c, float pos, float sp, float fi, float k) {
  float ppos = fract(c.t * sp + 3.0 * c.rnd + 0.5 * k + 0.21 * fi) * c.P;
  float du = wrapD(c.u - ppos, c.P);
  return (1.0 - smoothstep(0.9 * c.T, 1.1 * c.T, abs(du))) * lineAt(c.b, pos, 0.12, c.aa);
}

// Line fi (i) and its two capsules, sliding in direction s, added to l and cap.
void tripleLine(Ctx c, float fi, float s, inout float l, inout float cap) {
  float pos = 0.12 + 0.38 * fi;
  l += lineAt(c.b, pos, 0.055, c.aa);
  float sp = (0.04 + 0.025 * fi) * s * c.dir;
  cap += tripleCapsule(c, pos, sp, fi, 0.0);
  cap += tripleCapsule(c, pos, sp, fi, 1.0);
}

vec4 sTriple(Ctx c) {
  float l = 0.0;
  float cap = 0.0;
  // Lines and capsules lie within the band (the outer ones 0.12 from its edges, 0.12 wide at
  // most): beyond it only the glow shows. The lines are written out rather than looped over: a software
  // rasteriser runs a loop's bookkeeping in every iteration.
  if (c.b > -c.aa && c.b < 1.0 + c.aa) {
    tripleLine(c, 0.0, -1.0, l, cap);
    tripleLine(c, 1.0, 1.0, l, cap);
    tripleLine(c, 2.0, -1.0, l, cap);
  }
  float g = gl(distB(c, 0.1, 0.9), 0.7 * c.T * c.glow);
  return vec4(0.85 * c.A * l + 1.1 * c.B * cap + 0.35 * c.A * g, 0.8 * min(l + cap, 1.0));
}

// 5 Gold Zigzag: two interleaved zigzags between rails, in polished metal. Static.
vec4 sGoldZigzag(Ctx c) {
  float x = rep(c, 1.1 * c.T * c.det);
  float z1 = abs(fract(x) * 2.0 - 1.0);
  float z2 = abs(fract(x + 0.5) * 2.0 - 1.0);
  float y1 = 0.12 + 0.76 * z1;
  float y2 = 0.12 + 0.76 * z2;
  float m = max(lineAt(c.b, y1, 0.09, 2.0 * c.aa), lineAt(c.b, y2, 0.09, 2.0 * c.aa));
  m = max(m, max(lineAt(c.b, 0.06, 0.05, c.aa), lineAt(c.b, 0.94, 0.05, c.aa)));
  vec3 base = mix(c.B, c.A, 0.75 + 0.25 * sin(x * 6.2831));
  vec3 col = metal(c, base, 0.0, 1.0, 0.6) * m;
  float g = gl(distB(c, 0.0, 1.0), 0.5 * c.T * c.glow);
  return vec4(col + 0.15 * c.A * g, m);
}

// 6 Scallop: half-rings on a base line, marching along the path.
vec4 sScallop(Ctx c) {
  float period = 1.6 * c.T * c.det;
  float x = rep(c, period);
  float f = fract(x - 0.15 * c.t * c.dir) - 0.5;
  vec2 p = vec2(f * period / c.T, c.b - 0.05);
  float arc = 1.0 - smoothstep(0.07 - c.aa, 0.07 + c.aa, abs(length(p) - 0.62));
  arc *= p.y + 0.02 >= 0.0 ? 1.0 : 0.0;
  float base = lineAt(c.b, 0.06, 0.05, c.aa);
  vec3 col = mix(c.A, c.B, 0.5 + 0.5 * sin(x * 3.14159 + c.t));
  float g = gl(distB(c, 0.0, 0.7), 0.6 * c.T * c.glow);
  return vec4(col * (arc + base) + 0.4 * col * g, 0.8 * (arc + base));
}

// 7 Gold Glitter: grainy gold over the whole band with twinkling glitter on the pixel grid.
vec4 sGoldGlitter(Ctx c) {
  float m = cover(c.b, 0.0, 1.0, c.aa);
  float soft = 1.0 - smoothstep(0.55, 1.0, c.b);
  float gl1 = glitter(c.px, c.t, 0.25, 1.5);
  float gl2 = glitter(c.px + 7.0, 1.3 * c.t, 0.05, 2.5);
  float sand = hash12(floor(c.px / 1.5));
  vec3 base = mix(0.55 * c.A, c.A, sand);
  vec3 col = metal(c, base, 0.0, 1.0, 0.35) * (0.65 + 0.35 * soft) + c.B * (0.8 * gl1 + 2.0 * gl2);
  float cov = m * (0.55 + 0.45 * soft);
  float g = gl(distB(c, 0.0, 1.0), 0.4 * c.T * c.glow);
  return vec4(col * cov + 0.12 * c.A * g, cov);
}

// 8 Light Sweep: an edge line with a comet whose wash reaches deep into the picture. The tail
// always lies toward smaller u.
vec4 sSweep(Ctx c) {
  float line = cover(c.b, 0.0, 0.2, c.aa);
  float g = gl(distB(c, 0.0, 0.2), 0.8 * c.T * c.glow);
  float pos = fract(0.12 * c.t * c.dir + c.rnd) * c.P;
  float du = wrapD(c.u - pos, c.P);
  float len = 18.0 * c.T * c.det;
  float along = smoothstep(-len, -0.2 * len, du) * (1.0 - smoothstep(0.0, 0.08 * len, du));
  float depth = 1.0 - smoothstep(0.0, 9.0, c.b);
  float sweep = along * depth * (c.b >= -0.1 ? 1.0 : 0.0);
  return vec4(c.A * line + 0.45 * c.A * g + 0.55 * mix(c.A, c.B, 0.6) * sweep + 0.8 * c.B * along * line,
              0.85 * line + 0.25 * sweep);
}

// 9 Braid: two strands winding round each other between rails, swapping front every half period.
vec4 sBraid(Ctx c) {
  float x = rep(c, 2.8 * c.T * c.det) - 0.25 * c.t * c.dir;
  float y1 = 0.5 + 0.36 * sin(x * 6.2831);
  float y2 = 0.5 - 0.36 * sin(x * 6.2831);
  float s1 = lineAt(c.b, y1, 0.085, 2.0 * c.aa);
  float s2 = lineAt(c.b, y2, 0.085, 2.0 * c.aa);
  float m = max(s1, s2);
  float front = cos(x * 6.2831) >= 0.0 ? 1.0 : 0.0;
  vec3 col = mix(c.A * s2, c.A * s1, front) + mix(0.6 * c.B * s1, 0.6 * c.B * s2, front);
  float edges = lineAt(c.b, 0.04, 0.03, c.aa) + lineAt(c.b, 0.96, 0.03, c.aa);
  col = col + 0.6 * c.B * edges;
  float g = gl(distB(c, 0.0, 1.0), 0.4 * c.T * c.glow);
  return vec4(col + 0.2 * c.A * g, 0.9 * max(m, edges));
}

// 10 Dash Line: dashes alternating A and B with darker seams, running along the path.
vec4 sDash(Ctx c) {
  float x = rep(c, 2.2 * c.T * c.det) - 0.5 * c.t * c.dir;
  float d = fract(x);
  float m = cover(c.b, 0.0, 0.38, c.aa);
  vec3 col = d < 0.5 ? c.A : c.B;
  float gap = smoothstep(0.0, 0.05, abs(d - 0.5)) * smoothstep(0.0, 0.05, min(d, 1.0 - d));
  float g = gl(distB(c, 0.0, 0.38), 0.6 * c.T * c.glow);
  return vec4(col * m * (0.4 + 0.6 * gap) + 0.3 * c.A * g, m);
}
)glsl";

}  // namespace fx
