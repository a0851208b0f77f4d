/*
 * Computes the colour, alpha and occlusion of one border fragment on the CPU. shade() turns
 * uniforms, slice data and interpolated attributes into a Ctx, hands it to style(), which picks
 * one style function by index, and then applies the seam blend, brightness and fades to the Out it
 * gets back. The styles are built from a few shared pieces: bands and lines across the border,
 * glows, value noise and a metal shading. Two global switches, hashNudge and foldedFactors, change
 * the hashes for all callers, and the hash counter runs on from call to call, so code that uses
 * them has to set and reset them around each pixel.
 */
#pragma once

// The border style program written a second time in C++ from its definitions, in float32 like the
// shader: the noise and colour functions, the shared building blocks, the 33 styles and the
// fragment main around them (end fade, envelope, rainbow colours, draw-in, seam blend, brightness,
// opacity, outputs). Tests compare the program's pixels with these values, computed independently
// of the GLSL text.
#include <algorithm>
#include <array>
#include <cmath>

namespace fx::test::cpu {

struct V2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct V3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(float k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline V3 operator*(V3 a, float k) { return k * a; }
// Component by component, like GLSL's product of two vectors, not a dot product.
inline V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// k is not clamped: values outside 0 to 1 go past a or b.
inline V3 mix(V3 a, V3 b, float k) { return a + k * (b - a); }
inline float mix(float a, float b, float k) { return a + k * (b - a); }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Has no guard for a zero vector. The callers here pass vectors with a positive z.
inline V3 normalize(V3 a) { return (1.0f / std::sqrt(dot(a, a))) * a; }

// Rounds down, so negative input wraps upwards: -0.25 gives 0.75. A tiny negative such as -1e-9
// rounds to exactly 1.
inline float fract(float x) { return x - std::floor(x); }
inline float clampf(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
// The edges must differ, or this divides by zero. Halfway gives 0.5, and a quarter of the way
// gives 0.0625 * 2.5 = 0.156.
inline float smoothstep(float e0, float e1, float x) {
  float t = clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The context the style program fills per fragment.
struct Ctx {
  // u wraps after the length P. b counts in multiples of T, so b * T is a distance again. shade()
  // keeps P and hl at 1 or more, T at 0.5 or more and aa above 0, and the styles divide by them
  // relying on that.
  float u, P, b, T, cd, hl, t, dir, rnd, aa, det, glow;
  V2 N, px;
  V3 A, B;
};

// The colour is already multiplied by its coverage. Glows are added to rgb but mostly not to a, so
// rgb may well exceed a.
struct Out {
  V3 rgb;
  float a;
};

constexpr float kPi = 3.14159265f;

// Does not go through nudged(): it is neither moved nor counted by hashNudge.
inline float hash11(float p) {
  float q = fract(0.1031f * p);
  q = q * (q + 33.33f);
  q = q * (q + q);
  return fract(q);
}

// Moves results of hash12 and hash32 (modulo 1): those of every call when `call` is negative,
// else only that of the call with that number (counted from 0 in `calls`, each hash32 component
// counting as a call). A shift moves a result by that much; `toWrap` instead moves a result that
// lies within `shift` of 0 or 1 to the other side of that wrap (0.999 becomes 0, 0.001 becomes
// just below 1). The GPU evaluates the dot products in these hashes in another order than plain
// float32 arithmetic does and lands up to a few thousandths away, now and then across the wrap;
// the tests move the hashes like that to learn how far a pixel can move when the GPU's do.
struct HashNudge {
  int call = -1;
  float shift = 0.0f;
  bool toWrap = false;
  // Nothing in this header sets it back to 0. A test that picks one call by number has to zero it
  // before each pixel.
  int calls = 0;
};
inline HashNudge hashNudge;

inline float nudged(float h) {
  // Counted before any early return, so a call has the same number in a run with a shift and in
  // one without.
  const int index = hashNudge.calls++;
  if (hashNudge.shift == 0.0f || (hashNudge.call >= 0 && hashNudge.call != index)) return h;
  // fract keeps the moved result in range: 0.999 moved by 0.002 becomes about 0.001.
  if (!hashNudge.toWrap) return fract(h + hashNudge.shift);
  if (h < std::fabs(hashNudge.shift)) return std::nextafter(1.0f, 0.0f);
  if (h > 1.0f - std::fabs(hashNudge.shift)) return 0.0f;
  return h;
}

// GLSL compilers may fold a constant factor of a hash argument into the hash's own factor:
// hash12(1.7 * cell, tick) then computes fract(cell * (1.7 * 0.1031)), which rounds differently
// and so lands on an unrelated hash. With foldedFactors set the CPU forms do the same.
inline bool foldedFactors = false;

// hash12 from its argument already multiplied by 0.1031.
inline float hash12Scaled(float x, float y) {
  // The third component repeats x, as in the swizzle xyx.
  V3 q{fract(x), fract(y), fract(x)};
  // The order y, z, x differs from the y, x, z of hash32. Swapping them would give unrelated
  // hashes.
  float s = dot(q, V3{q.y + 33.33f, q.z + 33.33f, q.x + 33.33f});
  q = q + V3{s, s, s};
  return nudged(fract((q.x + q.y) * q.z));
}

inline float hash12(V2 p) { return hash12Scaled(p.x * 0.1031f, p.y * 0.1031f); }

inline V3 hash32(V2 p) {
  // The three factors differ slightly, which keeps the first and third component apart although
  // both come from p.x.
  V3 q{fract(p.x * 0.1031f), fract(p.y * 0.1030f), fract(p.x * 0.0973f)};
  float s = dot(q, V3{q.y + 33.33f, q.x + 33.33f, q.z + 33.33f});
  q = q + V3{s, s, s};
  // Braced lists are evaluated left to right, so the components are nudged in order.
  return V3{nudged(fract((q.x + q.y) * q.z)), nudged(fract((q.x + q.z) * q.y)), nudged(fract((q.y + q.z) * q.x))};
}

// Value noise: hashes the four corners of the unit cell around p and blends them. At (2.5, 4) the
// weights are 0.5 and 0, so the result is the mean of the hashes at (2, 4) and (3, 4).
inline float vnoise(V2 p) {
  V2 i{std::floor(p.x), std::floor(p.y)};
  V2 f{p.x - i.x, p.y - i.y};
  // Smoothed weights have slope 0 at the cell borders, so neighbouring cells join without a
  // crease.
  V2 w{f.x * f.x * (3.0f - 2.0f * f.x), f.y * f.y * (3.0f - 2.0f * f.y)};
  // The corners are hashed in separate statements, which fixes their call numbers: four per
  // vnoise, in this order.
  float a = hash12(i);
  float b = hash12({i.x + 1.0f, i.y});
  float c = hash12({i.x, i.y + 1.0f});
  float d = hash12({i.x + 1.0f, i.y + 1.0f});
  return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

// The octave weights 0.5, 0.25 and so on sum to just under 1: five octaves stay below 0.97. Each
// octave makes four counted hash calls, so five make 20.
inline float fbm(V2 p, int octaves) {
  float s = 0.0f;
  float a = 0.5f;
  for (int i = 0; i < octaves; ++i) {
    s += a * vnoise(p);
    // Turns the point by about 37 degrees and doubles the scale, since 1.6^2 + 1.2^2 = 2^2. Both
    // components are computed before the assignment, so the second still reads the old p.x.
    p = {1.6f * p.x - 1.2f * p.y + 7.13f, 1.2f * p.x + 1.6f * p.y + 7.13f};
    a = a / 2.0f;
  }
  return s;
}

inline V3 hsv2rgb(float h, float s, float v) {
  // Phases of red, green and blue on the hue circle. For h = 0 the values of k are 3, 1 and 1,
  // which clamp to 1, 0 and 0: red.
  const float offsets[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
  float out[3];
  for (int i = 0; i < 3; ++i) {
    float k = std::fabs(fract(h + offsets[i]) * 6.0f - 3.0f);
    out[i] = v * mix(1.0f, clampf(k - 1.0f, 0.0f, 1.0f), s);
  }
  return {out[0], out[1], out[2]};
}

// 1 between a0 and a1, 0 outside, with a ramp of aa to both sides of each edge. Exactly on an edge
// it is about 0.5.
inline float cover(float b, float a0, float a1, float aa) {
  return smoothstep(a0 - aa, a0 + aa, b) * (1.0f - smoothstep(a1 - aa, a1 + aa, b));
}
// A line of half width hw around pos. When aa exceeds hw the line dims instead of vanishing: hw
// 0.05 with aa 0.1 leaves 0.84 at its centre.
inline float lineAt(float b, float pos, float hw, float aa) {
  return 1.0f - smoothstep(hw - aa, hw + aa, std::fabs(b - pos));
}
// 1 at distance 0 and below, 0.37 at distance r. The lower limit on r lets a glow setting of 0
// through without a division by zero.
inline float glow(float d, float r) { return std::exp(-std::max(d, 0.0f) / std::max(r, 0.001f)); }
// Distance from the band b0 to b1, 0 inside it, scaled by T to match the radii given to glow().
inline float distB(const Ctx& c, float b0, float b1) { return std::fabs(c.b - clampf(c.b, b0, b1)) * c.T; }
// The shorter signed way round a loop of length P. For x = 1980 and P = 2000, y is 2980, less 2000
// and 1000 gives -20. Lights that travel along the border cross the seam whole because of it.
inline float wrapD(float x, float P) {
  float y = x + 0.5f * P;
  return y - P * std::floor(y / P) - 0.5f * P;
}
inline float rep(const Ctx& c, float period) {
  // Rounds to a whole number of periods, at least one, so the pattern closes on itself. P = 2000
  // with a period of 35.2 gives 56.8, hence 57 repeats.
  float n = std::max(1.0f, std::floor(c.P / std::max(period, 1.0f) + 0.5f));
  return c.u / c.P * n;
}
inline V3 fireRamp(float x) {
  // Clamped first, because pow of a negative base with exponent 1.7 is NaN. At x = 0.5 the ramp
  // gives about (0.85, 0.32, 0.06), an orange.
  x = clampf(x, 0.0f, 1.0f);
  return {std::min(1.0f, 1.7f * x), 1.05f * std::pow(x, 1.7f), std::pow(x, 4.0f)};
}

// Shades the band b0 to b1 as a rounded bar under a fixed light. The result is not cut to the
// band; the caller multiplies by its own coverage.
inline V3 metal(const Ctx& c, V3 base, float b0, float b1, float shine) {
  float tb = clampf((c.b - b0) / std::max(b1 - b0, 0.001f), 0.0f, 1.0f);
  // Runs from 1 at b0 through 0 in the middle to -1 at b1, tilting the normal to opposite sides.
  float slope = std::cos(kPi * tb);
  V3 n = normalize({c.N.x * slope * 1.3f, c.N.y * slope * 1.3f, 1.0f});
  V3 L = normalize({-0.45f, -0.7f, 0.6f});
  float diff = std::max(dot(n, L), 0.0f);
  // The half vector between the light and a viewer looking straight on. The power of 30 below
  // keeps the highlight small.
  V3 hv = normalize(L + V3{0.0f, 0.0f, 1.0f});
  float specular = std::pow(std::max(dot(n, hv), 0.0f), 30.0f);
  float streak = 0.5f + 0.5f * std::sin(tb * 9.0f + n.x * 3.0f - n.y * 2.0f);
  float k = specular * shine;
  return base * (0.22f + 0.9f * diff + 0.18f * streak) + V3{k, k, k};
}

inline float glitter(V2 px, float t, float density, float cell) {
  float h = hash12({std::floor(px.x / cell), std::floor(px.y / cell)});
  float tw = 0.5f + 0.5f * std::sin(t * 5.0f + h * 50.0f);
  // A density of 0.25 lights about a quarter of the cells. The hard cut means that a slightly
  // moved hash can switch a whole cell on or off.
  return h >= 1.0f - density ? tw * tw : 0.0f;
}

inline float star4(V2 p, float s) {
  float qx = std::fabs(p.x) / std::max(s, 0.001f);
  float qy = std::fabs(p.y) / std::max(s, 0.001f);
  // Two crossed narrow diamonds. Each is long where its factor is 0.6, so the four tips reach 1 /
  // 0.6, about 1.67 times s. The centre would sum to 2.6 and is clamped to 2.
  float rays = std::max(1.0f - (6.0f * qx + 0.6f * qy), 0.0f) + std::max(1.0f - (6.0f * qy + 0.6f * qx), 0.0f);
  float core = std::exp(-18.0f * (qx * qx + qy * qy));
  return clampf(0.8f * rays + core, 0.0f, 2.0f);
}

inline Out frameBase(const Ctx& c, V3 col, float soft) {
  float m = cover(c.b, 0.0f, 1.0f, c.aa);
  // The fade runs on past b = 1, where cover() cuts it. At b = 1 it has come 0.625 of the way for
  // any soft, leaving about 0.32 of the colour.
  float inner = 1.0f - smoothstep(1.0f - soft, 1.0f + 0.6f * soft, c.b);
  return {col * (m * inner), m * inner};
}

// --- the styles ---

inline Out fireEdge(const Ctx& c) {
  float line = cover(c.b, 0.0f, 0.16f, c.aa);
  float lineGlow = glow(distB(c, 0.0f, 0.16f), 0.6f * c.T * c.glow);
  // Slow, coarse noise picks the stretches that burn; the line below adds one around cd = 0. zone
  // then drives both flame height and brightness.
  float zone = smoothstep(0.52f, 0.8f, vnoise({c.u / (10.0f * c.T * c.det), 0.12f * c.t + 7.0f * c.rnd}));
  zone = std::max(zone, 0.9f * glow(std::fabs(c.cd), 4.0f * c.T));
  float h = 0.6f + 4.0f * zone;
  float y = std::max(c.b, 0.0f);
  float n = fbm({c.u / (1.1f * c.T * c.det), 0.55f * y - 1.7f * c.t}, 5);
  // Taking away y / h makes the flame thin out with height, and the last factor keeps it from
  // reaching far below b = 0.
  float f = clampf(1.7f * n - y / h, 0.0f, 1.0f) * smoothstep(-0.6f, 0.15f, c.b);
  V3 fire = (f * 1.6f * zone) * fireRamp(1.25f * f);
  // Only the line counts as coverage; the fire is pure added light.
  return {0.9f * line * c.A + 0.25f * lineGlow * c.A + fire, 0.85f * line};
}

inline Out glitch(const Ctx& c) {
  static const V3 kPalette[7] = {{1.0f, 0.15f, 0.2f}, {0.2f, 1.0f, 0.35f}, {0.2f, 0.45f, 1.0f}, {0.2f, 0.95f, 1.0f},
                                 {1.0f, 0.25f, 0.95f}, {1.0f, 0.92f, 0.2f}, {1.0f, 1.0f, 1.0f}};
  float cellW = 0.9f * c.T * c.det;
  float cell = std::floor(c.u / cellW);
  // The blocks hold still for a ninth of a time unit and then all change at once.
  float tick = std::floor(9.0f * c.t);
  // One hash for offset, width and visibility: with the cut at 0.12 about 88 of 100 cells show a
  // block. It takes three call numbers, and the palette hash is the fourth.
  V3 h = hash32({cell, tick + 13.0f * c.rnd});
  float off = 0.9f * (h.x - 0.5f);
  float wid = 0.18f + 0.5f * h.y;
  float on = h.z >= 0.12f ? 1.0f : 0.0f;
  float m = cover(c.b - off, 0.0f, wid, c.aa) * on;
  float paletteHash = foldedFactors ? hash12Scaled(cell * (1.7f * 0.1031f), tick * 0.1031f) : hash12({1.7f * cell, tick});
  int k = int(std::floor(7.0f * paletteHash));
  // Clamping keeps the index inside the table even if rounding lifts 7 times the hash to 7.
  V3 col = mix(kPalette[std::clamp(k, 0, 6)], c.A, 0.15f);
  float base = 0.6f * cover(c.b, 0.0f, 0.12f, c.aa);
  return {m * col + (base * (1.0f - m)) * c.A, std::max(m, base)};
}

inline Out iceNeon(const Ctx& c) {
  float t1 = lineAt(c.b, 0.22f, 0.17f, c.aa);
  float t2 = lineAt(c.b, 0.72f, 0.07f, c.aa);
  float core1 = lineAt(c.b, 0.22f, 0.06f, c.aa);
  float g = glow(distB(c, 0.05f, 0.8f), 0.9f * c.T * c.glow);
  return {(0.75f * t1 + 0.9f * t2) * c.A + 0.7f * core1 * c.B + 0.55f * g * c.A, 0.5f * (t1 + t2)};
}

inline Out redNeon(const Ctx& c) {
  float tube = cover(c.b, 0.05f, 0.7f, c.aa);
  float edge = lineAt(c.b, 0.12f, 0.08f, c.aa) + lineAt(c.b, 0.62f, 0.08f, c.aa);
  float g = glow(distB(c, 0.05f, 0.7f), 1.1f * c.T * c.glow);
  float hot = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float fi = float(i);
    // Each of the three hot spots runs at its own speed, 0.05, 0.08 and 0.11 loops per time unit,
    // so their spacing keeps changing.
    float pos = fract(c.t * (0.05f + 0.03f * fi) * c.dir + c.rnd + 0.37f * fi) * c.P;
    float d = wrapD(c.u - pos, c.P) / (3.5f * c.T);
    hot += std::exp(-(d * d));
  }
  return {(0.55f * tube + 0.6f * edge) * c.A + 0.6f * g * c.A + (0.9f * hot * (tube + 0.8f * g)) * c.B, 0.6f * tube};
}

inline Out triple(const Ctx& c) {
  float l = 0.0f;
  float cap = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float fi = float(i);
    float pos = 0.12f + 0.38f * fi;
    l += lineAt(c.b, pos, 0.055f, c.aa);
    // The middle line runs against the two outer ones.
    float sense = i == 1 ? 1.0f : -1.0f;
    float speed = (0.04f + 0.025f * fi) * sense * c.dir;
    for (int k = 0; k < 2; ++k) {
      // The term with k puts the two caps of a line half a loop apart.
      float ppos = fract(c.t * speed + 3.0f * c.rnd + 0.5f * float(k) + 0.21f * fi) * c.P;
      float du = wrapD(c.u - ppos, c.P);
      cap += (1.0f - smoothstep(0.9f * c.T, 1.1f * c.T, std::fabs(du))) * lineAt(c.b, pos, 0.12f, c.aa);
    }
  }
  float g = glow(distB(c, 0.1f, 0.9f), 0.7f * c.T * c.glow);
  return {0.85f * l * c.A + 1.1f * cap * c.B + 0.35f * g * c.A, 0.8f * std::min(l + cap, 1.0f)};
}

inline Out goldZigzag(const Ctx& c) {
  float x = rep(c, 1.1f * c.T * c.det);
  float z1 = std::fabs(fract(x) * 2.0f - 1.0f);
  float z2 = std::fabs(fract(x + 0.5f) * 2.0f - 1.0f);
  float y1 = 0.12f + 0.76f * z1;
  float y2 = 0.12f + 0.76f * z2;
  // Twice the usual softness: aa follows only how b changes per pixel, while the height of a
  // slanted line changes as well.
  float m = std::max(lineAt(c.b, y1, 0.09f, 2.0f * c.aa), lineAt(c.b, y2, 0.09f, 2.0f * c.aa));
  m = std::max({m, lineAt(c.b, 0.06f, 0.05f, c.aa), lineAt(c.b, 0.94f, 0.05f, c.aa)});
  V3 base = mix(c.B, c.A, 0.75f + 0.25f * std::sin(x * 6.2831f));
  V3 col = m * metal(c, base, 0.0f, 1.0f, 0.6f);
  float g = glow(distB(c, 0.0f, 1.0f), 0.5f * c.T * c.glow);
  return {col + 0.15f * g * c.A, m};
}

inline Out scallop(const Ctx& c) {
  float period = 1.6f * c.T * c.det;
  float x = rep(c, period);
  float f = fract(x - 0.15f * c.t * c.dir) - 0.5f;
  // Both components are in units of T, so the arc stays round at any thickness. The rounding in
  // rep() stretches it slightly.
  V2 p{f * period / c.T, c.b - 0.05f};
  float arc = 1.0f - smoothstep(0.07f - c.aa, 0.07f + c.aa, std::fabs(std::hypot(p.x, p.y) - 0.62f));
  // Keeps the half of the circle from b = 0.03 on, which turns the ring into an arch standing on
  // the base line.
  arc *= p.y + 0.02f >= 0.0f ? 1.0f : 0.0f;
  float base = lineAt(c.b, 0.06f, 0.05f, c.aa);
  V3 col = mix(c.A, c.B, 0.5f + 0.5f * std::sin(x * 3.14159f + c.t));
  float g = glow(distB(c, 0.0f, 0.7f), 0.6f * c.T * c.glow);
  return {(arc + base) * col + 0.4f * g * col, 0.8f * (arc + base)};
}

inline Out goldGlitter(const Ctx& c) {
  float m = cover(c.b, 0.0f, 1.0f, c.aa);
  float soft = 1.0f - smoothstep(0.55f, 1.0f, c.b);
  float gl1 = glitter(c.px, c.t, 0.25f, 1.5f);
  float gl2 = glitter({c.px.x + 7.0f, c.px.y + 7.0f}, 1.3f * c.t, 0.05f, 2.5f);
  // Same cells and same hash as gl1, so the cells that sparkle are also the brightest grains.
  float sand = hash12({std::floor(c.px.x / 1.5f), std::floor(c.px.y / 1.5f)});
  V3 base = mix(0.55f * c.A, c.A, sand);
  V3 col = (0.65f + 0.35f * soft) * metal(c, base, 0.0f, 1.0f, 0.35f) + (0.8f * gl1 + 2.0f * gl2) * c.B;
  float cov = m * (0.55f + 0.45f * soft);
  float g = glow(distB(c, 0.0f, 1.0f), 0.4f * c.T * c.glow);
  return {cov * col + 0.12f * g * c.A, cov};
}

inline Out sweep(const Ctx& c) {
  float line = cover(c.b, 0.0f, 0.2f, c.aa);
  float g = glow(distB(c, 0.0f, 0.2f), 0.8f * c.T * c.glow);
  float pos = fract(0.12f * c.t * c.dir + c.rnd) * c.P;
  float du = wrapD(c.u - pos, c.P);
  float len = 18.0f * c.T * c.det;
  // For T = 16 and detail 1, len is 288: the light rises from du = -288 to about -58, stays full
  // up to 0 and is gone by 23.
  float along = smoothstep(-len, -0.2f * len, du) * (1.0f - smoothstep(0.0f, 0.08f * len, du));
  float depth = 1.0f - smoothstep(0.0f, 9.0f, c.b);
  float swept = along * depth * (c.b >= -0.1f ? 1.0f : 0.0f);
  return {line * c.A + 0.45f * g * c.A + 0.55f * swept * mix(c.A, c.B, 0.6f) + 0.8f * along * line * c.B,
          0.85f * line + 0.25f * swept};
}

inline Out braid(const Ctx& c) {
  float x = rep(c, 2.8f * c.T * c.det) - 0.25f * c.t * c.dir;
  float y1 = 0.5f + 0.36f * std::sin(x * 6.2831f);
  float y2 = 0.5f - 0.36f * std::sin(x * 6.2831f);
  float s1 = lineAt(c.b, y1, 0.085f, 2.0f * c.aa);
  float s2 = lineAt(c.b, y2, 0.085f, 2.0f * c.aa);
  float m = std::max(s1, s2);
  // The sign of the cosine changes where the sine is at its peak, when the strands are farthest
  // apart. The swap of colours therefore never shows at a crossing.
  float front = std::cos(x * 6.2831f) >= 0.0f ? 1.0f : 0.0f;
  V3 col = mix(s2 * c.A, s1 * c.A, front) + mix(0.6f * s1 * c.B, 0.6f * s2 * c.B, front);
  float edges = lineAt(c.b, 0.04f, 0.03f, c.aa) + lineAt(c.b, 0.96f, 0.03f, c.aa);
  col = col + 0.6f * edges * c.B;
  float g = glow(distB(c, 0.0f, 1.0f), 0.4f * c.T * c.glow);
  return {col + 0.2f * g * c.A, 0.9f * std::max(m, edges)};
}

inline Out dash(const Ctx& c) {
  float x = rep(c, 2.2f * c.T * c.det) - 0.5f * c.t * c.dir;
  float d = fract(x);
  float m = cover(c.b, 0.0f, 0.38f, c.aa);
  V3 col = d < 0.5f ? c.A : c.B;
  // Drops to 0 at d = 0, 0.5 and 1, where the colour changes. The line keeps 0.4 of its brightness
  // there, and its coverage does not drop.
  float gap = smoothstep(0.0f, 0.05f, std::fabs(d - 0.5f)) * smoothstep(0.0f, 0.05f, std::min(d, 1.0f - d));
  float g = glow(distB(c, 0.0f, 0.38f), 0.6f * c.T * c.glow);
  return {(m * (0.4f + 0.6f * gap)) * col + 0.3f * g * c.A, m};
}


inline Out stars(const Ctx& c) {
  float m = cover(c.b, 0.0f, 0.3f, c.aa);
  float g = glow(distB(c, 0.0f, 0.3f), 0.7f * c.T * c.glow);
  V3 col = m * c.A + 0.35f * g * c.A;
  float st = 0.0f;
  for (int i = 0; i < 5; ++i) {
    float fi = float(i);
    float pos = fract(0.03f * c.t * c.dir * (1.0f + 0.3f * fi) + hash11(fi + 9.0f * c.rnd)) * c.P;
    V2 p{wrapD(c.u - pos, c.P), (c.b - 0.15f) * c.T};
    // The size swings between 1 and 3.4 times T, with a different phase for each star.
    float s = c.T * (2.2f + 1.2f * std::sin(2.0f * c.t + 2.1f * fi));
    st += star4(p, s);
  }
  return {col + st * c.B, 0.9f * m};
}

inline Out royal(const Ctx& c) {
  float m = cover(c.b, 0.0f, 1.0f, c.aa);
  V2 q{c.u / (1.2f * c.T * c.det), 1.4f * c.b};
  // This first noise bends the coordinates of the next one, which makes the veins curl. The order
  // of the fbm calls also fixes the numbers of their hashes.
  float w = fbm({1.3f * q.x + 0.08f * c.t, 1.3f * q.y + 0.08f * c.t}, 4);
  float n = fbm({q.x + 1.8f * w, q.y}, 5);
  // A ridge: 0 up to n = 0.47, full at 0.6, back to 0 at 0.75.
  float vein = smoothstep(0.47f, 0.6f, n) * (1.0f - smoothstep(0.6f, 0.75f, n));
  float flame = smoothstep(0.55f, 0.9f, fbm({c.u / (0.7f * c.T), 1.6f * c.b - 0.9f * c.t}, 4));
  V3 red = metal(c, c.A, 0.0f, 1.0f, 0.25f);
  V3 gold = metal(c, c.B, 0.0f, 1.0f, 0.8f);
  V3 col = mix(red, gold, clampf(1.4f * vein + 0.5f * flame, 0.0f, 1.0f));
  float g = glow(distB(c, 0.0f, 1.0f), 0.5f * c.T * c.glow);
  return {col * m + 0.35f * g * c.A, m};
}

inline Out crimson(const Ctx& c) {
  float m = cover(c.b, 0.0f, 0.3f, c.aa);
  float g = glow(distB(c, 0.0f, 0.3f), 1.6f * c.T * c.glow);
  // Swings between 0.7 and 1 and acts on the glow only; the line itself stays steady.
  float pulse = 0.85f + 0.15f * std::sin(2.0f * c.t + 6.0f * c.rnd);
  return {0.9f * m * c.A + 0.35f * lineAt(c.b, 0.15f, 0.04f, c.aa) * c.B + 0.7f * g * pulse * c.A, 0.8f * m};
}

inline Out redGoldFire(const Ctx& c) {
  float outerBand = cover(c.b, 0.0f, 0.32f, c.aa);
  float n = fbm({c.u / (0.35f * c.T * c.det), 3.0f * c.b - 1.4f * c.t}, 5);
  V3 fireCol = mix(0.6f * c.B, 1.25f * c.B, smoothstep(0.35f, 0.75f, n));
  float redT = clampf((c.b - 0.32f) / 0.68f, 0.0f, 1.0f);
  V3 red = (0.55f + 0.45f * (1.0f - redT)) * c.A;
  float inner = 0.6f * lineAt(c.b, 0.72f, 0.05f, c.aa);
  V3 col = mix(red, fireCol, outerBand) + 0.3f * inner * c.B;
  Out r = frameBase(c, col, 0.35f);
  // frameBase() ends the band at b = 1, so the light beyond it is added separately and leaves the
  // coverage alone.
  float ig = c.b >= 1.0f ? glow((c.b - 1.0f) * c.T, 1.2f * c.T * c.glow) : 0.0f;
  r.rgb = r.rgb + 0.35f * ig * c.A;
  return r;
}

inline Out redVignette(const Ctx& c) {
  // The fade ends at b = 1.6. The change from B to A is over by tv = 0.25, that is b = 0.4.
  float tv = clampf(c.b / 1.6f, 0.0f, 1.0f);
  float cov = (1.0f - smoothstep(0.0f, 1.0f, tv)) * smoothstep(-c.aa, c.aa, c.b);
  V3 col = mix(c.B, c.A, smoothstep(0.0f, 0.25f, tv));
  float edge = lineAt(c.b, 0.02f, 0.02f, c.aa);
  return {cov * col + 0.6f * edge * c.B, 0.95f * cov};
}

inline Out redGlitter(const Ctx& c) {
  float outerBand = cover(c.b, 0.0f, 0.3f, c.aa);
  float sparkle = glitter(c.px, c.t, 0.45f, 1.3f);
  V3 gold = mix(0.45f * c.B, c.B, sparkle);
  float redT = clampf((c.b - 0.3f) / 0.7f, 0.0f, 1.0f);
  V3 red = (0.45f + 0.55f * (1.0f - redT)) * c.A;
  return frameBase(c, mix(red, gold, outerBand), 0.35f);
}

inline Out fireFrame(const Ctx& c) {
  float n = fbm({c.u / (0.6f * c.T * c.det), 1.4f * c.b - 1.6f * c.t}, 5);
  // The noise has to beat a threshold that grows with b, so the fire thins out away from the outer
  // edge.
  float f = clampf(1.8f * n - 0.9f * c.b, 0.0f, 1.0f);
  V3 fire = mix(c.A, 1.3f * c.B, smoothstep(0.35f, 0.95f, f));
  V3 red = (0.6f + 0.4f * (1.0f - clampf(c.b, 0.0f, 1.0f))) * c.A;
  return frameBase(c, mix(red, fire, smoothstep(0.25f, 0.8f, f)), 0.3f);
}

inline Out lava(const Ctx& c) {
  V2 q{c.u / (0.9f * c.T * c.det) + 0.25f * c.t * c.dir, 1.2f * c.b};
  float w = fbm({1.7f * q.x - 0.1f * c.t, 1.7f * q.y - 0.1f * c.t}, 3);
  float n = fbm({q.x + 1.5f * w, q.y + 1.5f * w}, 5);
  // Full where the noise is within 0.02 of 0.5 and gone beyond 0.09, which draws thin lines along
  // that level.
  float crack = 1.0f - smoothstep(0.02f, 0.09f, std::fabs(n - 0.5f));
  V3 col = mix(0.7f * c.A, 1.3f * c.B, crack) + 0.25f * smoothstep(0.6f, 0.9f, n) * c.B;
  return frameBase(c, col, 0.3f);
}

inline Out ribbons(const Ctx& c) {
  float sC = std::fabs(c.cd);
  float sM = std::fabs(std::fabs(c.cd) - c.hl);
  // With detail 1 the ribbons around cd = 0 and around |cd| = hl each take at most 0.42 of hl, so
  // they do not meet. For hl = 200 and T = 16 that is min(84, 144) = 84.
  float L = std::min(0.42f * c.hl, 9.0f * c.T) * c.det;
  float acc = 0.0f;
  float hi = 0.0f;
  for (float s : {sC, sM}) {
    float x = clampf(s / std::max(L, 1.0f), 0.0f, 1.0f);
    float centre = 0.45f + 1.5f * x * x;
    // Narrows from 1.05 to 0.1 but never to 0, so the divisions by it hold.
    float wid = 0.95f * (1.0f - x) + 0.1f;
    float d = std::fabs(c.b - centre) / wid;
    float body = (1.0f - smoothstep(0.55f, 1.0f, d)) * (1.0f - smoothstep(0.85f, 1.0f, x));
    float bristle = 0.65f + 0.35f * std::sin((c.b - centre) * 9.0f / wid + 6.0f * fbm({0.6f * s / c.T, c.b}, 3));
    // The stronger ribbon wins, so overlapping ones do not add up.
    acc = std::max(acc, body * bristle);
    hi = std::max(hi, body * (1.0f - smoothstep(0.0f, 0.35f, d)));
  }
  V3 col = mix(c.A, c.B, 0.55f * hi);
  float cov = 0.9f * clampf(acc, 0.0f, 1.0f);
  return {cov * col, 0.85f * cov};
}

inline Out flameTips(const Ctx& c) {
  float sC = std::fabs(c.cd);
  float sM = std::fabs(std::fabs(c.cd) - c.hl);
  float sQ = std::fabs(std::fabs(c.cd) - 0.5f * c.hl);
  float s = std::min(sC, std::min(sM, sQ));
  // floor() gives one phase to each stretch of half hl, so neighbouring tips flicker out of step.
  float flick = 0.8f + 0.2f * std::sin(11.0f * c.t + 2.3f * std::floor(c.u / (0.5f * c.hl)));
  float len = 1.7f * flick * c.det;
  float y = c.b / len;
  float sway = 0.35f * std::sin(3.0f * y + 6.0f * c.t) * y;
  // Tapers to 0 at the tip. Above it the value can turn negative, hence the minimum of 0.5 in the
  // next line; the factor with y in body then hides that part.
  float halfW = 0.7f * c.T * c.det * (1.0f - y) * (0.65f + 0.35f * std::sin(y * 3.14159f));
  float d = std::fabs(s / std::max(halfW, 0.5f) - sway);
  float body = (1.0f - smoothstep(0.85f, 1.0f, d)) * (c.b >= 0.0f ? 1.0f : 0.0f) * (1.0f - smoothstep(0.95f, 1.0f, y));
  float core = (1.0f - smoothstep(0.2f, 0.55f, d)) * (1.0f - smoothstep(0.2f, 0.7f, y));
  V3 col = (0.75f + 0.5f * core) * mix(c.A, c.B, core);
  return {body * col, 0.95f * body};
}

inline Out hooks(const Ctx& c) {
  float s = std::min(std::fabs(c.cd), std::fabs(std::fabs(c.cd) - c.hl));
  float R = 1.25f * c.T * c.det;
  V2 p{s / R, c.b * c.T / R};
  float r1 = std::hypot(p.x, p.y - 0.55f);
  float r2 = std::hypot(p.x, p.y - 1.0f);
  // A disc of radius 1 around 0.55 minus a smaller one around 1.0 leaves a crescent.
  float cres = (1.0f - smoothstep(0.92f, 1.0f, r1)) * smoothstep(0.78f, 0.86f, r2) * (c.b >= -0.05f ? 1.0f : 0.0f);
  V3 col = cres * metal(c, c.A, -0.2f, 1.3f, 1.1f);
  float rim = std::max(0.0f, 1.0f - 9.0f * std::fabs(r1 - 0.9f));
  return {col + 0.7f * cres * rim * rim * c.B, cres};
}

inline Out metalFrame(const Ctx& c, V3 A, V3 B, float shine) {
  V3 col = metal(c, A, 0.0f, 1.0f, shine);
  // Three octaves stay below 0.875, so the brightness varies from 0.85 to about 1.11.
  float n = fbm({c.u / (0.5f * c.T), 2.0f * c.b}, 3);
  col = (0.85f + 0.3f * n) * col;
  float edge = lineAt(c.b, 0.03f, 0.03f, c.aa) + lineAt(c.b, 0.6f, 0.03f, c.aa);
  col = col + 0.25f * edge * B;
  Out r = frameBase(c, col, 0.35f);
  float ig = c.b >= 1.0f ? glow((c.b - 1.0f) * c.T, 0.6f * c.T * c.glow) : 0.0f;
  r.rgb = r.rgb + 0.12f * ig * A;
  return r;
}

inline Out emerald(const Ctx& c) {
  V3 col = metal(c, c.A, 0.0f, 1.0f, 0.5f);
  float inner = 0.5f + 0.5f * std::sin(c.b * kPi);
  col = 0.7f * col + 0.6f * inner * c.A + 0.4f * lineAt(c.b, 0.5f, 0.06f, c.aa) * c.B;
  Out r = frameBase(c, col, 0.4f);
  r.rgb = r.rgb + 0.4f * glow(distB(c, 0.0f, 1.0f), 0.6f * c.T * c.glow) * c.A;
  return r;
}

inline Out aqua(const Ctx& c) {
  V2 q{c.u / (0.8f * c.T * c.det), 1.5f * c.b};
  float n = fbm({q.x + 0.2f * c.t, q.y - 0.15f * c.t}, 5);
  // One minus the absolute sine peaks where the sine crosses 0, and the sixth power leaves only
  // thin bright lines. The base stays within 0 to 1, so pow is well defined.
  float caust = std::pow(1.0f - std::fabs(std::sin((n + 0.05f * c.t) * 12.0f)), 6.0f);
  V3 col = (0.5f + 0.5f * n) * c.A + 0.9f * caust * c.B;
  col = mix(col, metal(c, c.A, 0.0f, 1.0f, 0.4f), 0.3f);
  return frameBase(c, col, 0.4f);
}

inline Out marble(const Ctx& c, V3 A, V3 B) {
  V2 q{c.u / (1.1f * c.T * c.det), 1.3f * c.b};
  float w = fbm({q.x + 0.05f * c.t * c.dir, q.y}, 4);
  float n = fbm({1.4f * q.x + 2.2f * w, 1.4f * q.y + 2.2f * w}, 5);
  float vein = std::pow(1.0f - std::fabs(std::sin(n * 10.0f)), 5.0f);
  V3 col = mix(0.75f * A, A, n) + 0.85f * vein * B;
  // The veined colour is itself the base of the metal shading, so the veins show in both halves of
  // the mix.
  col = mix(col, metal(c, col, 0.0f, 1.0f, 0.5f), 0.5f);
  return frameBase(c, col, 0.35f);
}

inline Out goldFlame(const Ctx& c) {
  V3 col = metal(c, c.A, 0.0f, 1.0f, 0.7f);
  float n = fbm({c.u / (0.45f * c.T * c.det), 2.2f * c.b - 1.3f * c.t}, 5);
  // Ends the flames by b = 0.6, so the inner part stays plain metal.
  float f = smoothstep(0.5f, 0.85f, n) * (1.0f - smoothstep(0.0f, 0.6f, c.b));
  return frameBase(c, mix(col, 1.35f * c.B, f), 0.35f);
}

inline Out toxic(const Ctx& c) {
  float inner = 0.55f + 0.45f * std::sin(c.b * kPi);
  V3 col = (0.6f + 0.6f * inner) * c.A;
  float n = fbm({c.u / (0.5f * c.T * c.det), 2.0f * c.b - 1.1f * c.t}, 5);
  float f = smoothstep(0.55f, 0.85f, n) * (1.0f - smoothstep(0.1f, 0.7f, c.b));
  Out r = frameBase(c, mix(col, 1.3f * c.B, f), 0.4f);
  r.rgb = r.rgb + 0.45f * glow(distB(c, 0.0f, 1.0f), 0.7f * c.T * c.glow) * c.A;
  return r;
}

inline Out concert(const Ctx& c) {
  float core = cover(c.b, 0.0f, 0.35f, c.aa);
  float hot = lineAt(c.b, 0.12f, 0.08f, c.aa);
  // The glow reaches 4.5 T to the inside but only 2 T to the outside. Each applies on its own
  // side, so they never add up.
  float inner = c.b >= 0.35f ? glow((c.b - 0.35f) * c.T, 4.5f * c.T * c.glow) : 0.0f;
  float outer = c.b <= 0.0f ? glow(-c.b * c.T, 2.0f * c.T * c.glow) : 0.0f;
  return {1.1f * core * c.A + 0.9f * hot * c.B + 0.75f * inner * c.A + 0.6f * outer * c.A, 0.9f * core};
}

inline Out rainbow(const Ctx& c) {
  float tube = lineAt(c.b, 0.35f, 0.3f, c.aa);
  float core = lineAt(c.b, 0.35f, 0.09f, c.aa);
  // The hue makes exactly one turn per loop, so the colours meet at the seam. The uniforms A and B
  // play no part here.
  V3 col = hsv2rgb(fract(c.u / c.P - 0.15f * c.t * c.dir), 0.85f, 1.0f);
  float g = glow(distB(c, 0.05f, 0.65f), c.T * c.glow);
  return {0.8f * tube * col + 0.45f * core * V3{1.0f, 1.0f, 1.0f} + 0.55f * g * col, 0.6f * tube};
}

inline Out lightning(const Ctx& c) {
  float base = 0.4f * lineAt(c.b, 0.3f, 0.06f, c.aa);
  float bolt = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float fi = float(i);
    // Held for 1/8, 1/11 and 1/14 of a time unit for the three bolts. Each step reads another row
    // of the noise, so a bolt jumps to a new shape instead of flowing.
    float tt = std::floor(c.t * (8.0f + 3.0f * fi));
    float y = 0.3f + 2.4f * (fbm({c.u / (c.T * (3.0f + fi)), 1.7f * tt + 9.0f * fi}, 4) - 0.5f);
    bolt += lineAt(c.b, y, 0.05f + 0.03f * fi, 2.0f * c.aa) * (0.6f + 0.4f * hash11(tt + fi));
  }
  float g = glow(distB(c, -0.5f, 1.1f), 1.2f * c.T * c.glow);
  return {(base + 0.5f * g) * c.A + bolt * c.B, 0.5f * std::min(bolt, 1.0f)};
}

inline Out laser(const Ctx& c) {
  float l1 = lineAt(c.b, 0.15f, 0.045f, c.aa);
  float l2 = lineAt(c.b, 0.85f, 0.045f, c.aa);
  float pulses = 0.0f;
  for (int i = 0; i < 4; ++i) {
    float pos = fract(0.18f * c.t * c.dir + 0.25f * float(i) + c.rnd) * c.P;
    float du = wrapD(c.u - pos, c.P);
    // The tail lies on the negative side of du only and is cut at 40 T, where it has faded to
    // exp(-3.3), about 0.04. At du = 0 tail and head add up to 2.
    float tail = (-40.0f * c.T <= du && du <= 0.0f) ? std::exp(-std::max(-du, 0.0f) / (12.0f * c.T)) : 0.0f;
    pulses += tail + std::exp(-std::fabs(du) / (0.8f * c.T));
  }
  float g = glow(distB(c, 0.1f, 0.9f), 0.6f * c.T * c.glow);
  float lines = l1 + l2;
  return {lines * (0.35f + pulses) * c.A + 0.4f * lines * pulses * c.B + 0.3f * g * (0.5f + pulses) * c.A,
          0.6f * lines};
}

// The dispatcher: every index outside 0 to 31 is Laser Pulse.
inline Out style(int index, const Ctx& c) {
  // Cases 25 and 28 run the same code and differ only through the uniforms they are given.
  switch (index) {
    case 0: return fireEdge(c);
    case 1: return glitch(c);
    case 2: return iceNeon(c);
    case 3: return redNeon(c);
    case 4: return triple(c);
    case 5: return goldZigzag(c);
    case 6: return scallop(c);
    case 7: return goldGlitter(c);
    case 8: return sweep(c);
    case 9: return braid(c);
    case 10: return dash(c);
    case 11: return stars(c);
    case 12: return royal(c);
    case 13: return crimson(c);
    case 14: return redGoldFire(c);
    case 15: return redVignette(c);
    case 16: return redGlitter(c);
    case 17: return fireFrame(c);
    case 18: return lava(c);
    case 19: return ribbons(c);
    case 20: return flameTips(c);
    case 21: return hooks(c);
    case 22: return metalFrame(c, c.A, c.B, 1.0f);
    case 23: return emerald(c);
    case 24: return aqua(c);
    case 25: return marble(c, c.A, c.B);
    case 26: return goldFlame(c);
    case 27: return toxic(c);
    case 28: return marble(c, c.A, c.B);
    case 29: return concert(c);
    case 30: return rainbow(c);
    case 31: return lightning(c);
    default: return laser(c);
  }
}

// --- the fragment main around the styles ---

// What the program takes from its uniforms.
struct Uniforms {
  int style = 0;
  float time = 0.0f;
  float dir = 1.0f;
  float T = 16.0f;
  float edge0 = 0.0f;
  float glow = 1.0f;
  float detail = 1.0f;
  float bright = 1.0f;
  float opacity = 1.0f;
  V3 A{0.9f, 0.25f, 0.1f};
  V3 B{0.2f, 0.6f, 1.0f};
  // Only the value 1 replaces A and B by the running hue.
  int rainbow = 0;
  // 1 where the program draws the mesh outside the seam windows: the seam blend is skipped.
  int outsideSeams = 0;
};

// One slice's column of the slice data texture.
struct SliceData {
  float P = 2000.0f;
  float envelope = 1.0f;
  float rnd = 0.3125f;
  float drawIn = 1.0f;
  // Room on each side for the end fade. With 1e6 the fade does not begin before 750000, so it is
  // off for ordinary distances.
  float inner = 1e6f;
  float outer = 1e6f;
};

// The interpolated vertex attributes of one fragment.
struct Varyings {
  float u = 0.0f;
  // Negative on the inner side. The band coordinate is (edge0 - v) / T, so it grows as v falls.
  float v = 0.0f;
  float cd = 0.0f;
  float hl = 1.0f;
  V2 N{0.0f, -1.0f};
};

// The two outputs: oCol = (rgb, alpha) and the occlusion oOcc.a. A discarded fragment writes
// nothing, which reads as all zeros here.
struct Shaded {
  V3 rgb;
  float alpha = 0.0f;
  float occlusion = 0.0f;
  bool discarded = false;
};

// The fragment main for a fragment whose band coordinate changes by fwidthB from one pixel to the
// next, at window position px.
inline Shaded shade(const Uniforms& g, const SliceData& sd, const Varyings& in, V2 px, float fwidthB) {
  // Full up to 75 percent of the room on that side, 0 at its end. With inner = 100 and v = -80 the
  // step is at 0.2, which leaves about 0.9.
  float endFade = in.v < 0.0f ? 1.0f - smoothstep(0.75f, 1.0f, -in.v / std::max(sd.inner, 1.0f))
                              : 1.0f - smoothstep(0.75f, 1.0f, in.v / std::max(sd.outer, 1.0f));
  Shaded out;
  // Set before the early returns, so each of them hands back a discarded fragment with all zeros.
  // It is cleared once the fragment is known to be drawn.
  out.discarded = true;
  if (sd.envelope <= 0.002f) return out;
  Ctx c{};
  c.u = in.u;
  c.P = std::max(sd.P, 1.0f);
  c.T = std::max(g.T, 0.5f);
  c.b = (g.edge0 - in.v) / c.T;
  c.cd = in.cd;
  c.hl = std::max(in.hl, 1.0f);
  c.t = g.time;
  c.dir = g.dir;
  c.rnd = sd.rnd;
  // The lower limit keeps the two edges of every smoothstep apart when the band coordinate does
  // not change between pixels.
  c.aa = std::max(0.75f * fwidthB, 1e-4f);
  c.det = g.detail;
  c.glow = g.glow;
  // Interpolated normals come out shorter than 1. A normal of length 0 would make N NaN, so
  // callers must not pass one.
  float nl = std::sqrt(in.N.x * in.N.x + in.N.y * in.N.y);
  c.N = {in.N.x / nl, in.N.y / nl};
  c.px = px;
  c.A = g.A;
  c.B = g.B;
  if (g.rainbow == 1) {
    c.A = hsv2rgb(fract(in.u / c.P - 0.1f * g.time), 0.9f, 1.0f);
    c.B = mix(c.A, V3{1.0f, 1.0f, 1.0f}, 0.6f);
  }
  float headBoost = 0.0f;
  if (sd.drawIn < 0.999f) {
    float lim = sd.drawIn * c.P;
    // With drawIn = 0.5, P = 2000 and T = 16 the head is at 1000 and fragments beyond 1008 are
    // dropped. The boost falls off over 32 on either side of the head.
    if (in.u > lim + 0.5f * c.T) return out;
    headBoost = sd.drawIn < 0.001f ? 0.0f : std::exp(-std::fabs(in.u - lim) / (2.0f * c.T));
  }
  out.discarded = false;
  Out r = style(g.style, c);
  // For T = 16 and P = 2000 this is min(192, 500) = 192, so the blend covers u from 1808 to 2000.
  // The quarter of P limits it on short borders.
  float win = std::min(12.0f * c.T, 0.25f * c.P);
  if (g.outsideSeams == 0 && c.u > c.P - win) {
    Ctx wrapped = c;
    // Runs the style once more as if before the start of the loop, from -win up to 0. At u = P the
    // blend shows exactly what u = 0 shows, so the seam closes. The second run also takes new hash
    // call numbers.
    wrapped.u = c.u - c.P;
    Out w = style(g.style, wrapped);
    float k = smoothstep(c.P - win, c.P, c.u);
    r = {mix(r.rgb, w.rgb, k), mix(r.a, w.a, k)};
  }
  r.rgb = r.rgb + (headBoost * cover(c.b, -0.3f, 1.3f, c.aa) * 0.8f) * c.B;
  // Negative light is cut after the blend, before it could darken what lies beneath.
  r.rgb = g.bright * V3{std::max(r.rgb.x, 0.0f), std::max(r.rgb.y, 0.0f), std::max(r.rgb.z, 0.0f)};
  float k = clampf(sd.envelope, 0.0f, 1.0f) * g.opacity * endFade;
  out.rgb = k * r.rgb;
  float a = k * r.a;
  // Raises alpha to the brightest colour component, so a glow without coverage still shows: rgb
  // (0.3, 0.1, 0) with a = 0 gives alpha 0.3 and occlusion 0.
  out.alpha = clampf(std::max({a, out.rgb.x, out.rgb.y, out.rgb.z}), 0.0f, 1.0f);
  out.occlusion = clampf(a, 0.0f, 1.0f);
  return out;
}

}  // namespace fx::test::cpu
