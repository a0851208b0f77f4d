#include "styles/style_shader_sources.h"

namespace fx {

// Cheap arithmetic hashes and value noise: no textures, so the program needs nothing but its
// uniforms. fbm's loop has a fixed bound of six octaves and leaves early at the requested count;
// fbm3, fbm4 and fbm5 are the same sums written out.
const char* const kNoiseGlsl = R"glsl(
// q is precise: its last product reaches a few thousand before fract() keeps the fraction, so a
// multiply and an add fused into one instruction in one program and not in another (lavapipe
// decides per program) would move what the hash places, a star for one, between a style's general
// and specialised programs.
float hash11(float p) {
  precise float q = fract(0.1031 * p);
  q = q * (q + 33.33);
  q = q * (q + q);
  return fract(q);
}

float hash12(vec2 p) {
  vec3 q = fract(vec3(p.x, p.y, p.x) * 0.1031);
  float s = dot(q, vec3(q.y + 33.33, q.z + 33.33, q.x + 33.33));
  q += s;
  return fract((q.x + q.y) * q.z);
}

vec3 hash32(vec2 p) {
  vec3 q = fract(vec3(p.x, p.y, p.x) * vec3(0.1031, 0.1030, 0.0973));
  float s = dot(q, vec3(q.y + 33.33, q.x + 33.33, q.z + 33.33));
  q += s;
  return fract(vec3((q.x + q.y) * q.z, (q.x + q.z) * q.y, (q.y + q.z) * q.x));
}

float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 w = f * f * (3.0 - 2.0 * f);
  float a = hash12(i);
  float b = hash12(i + vec2(1.0, 0.0));
  float c = hash12(i + vec2(0.0, 1.0));
  float d = hash12(i + vec2(1.0, 1.0));
  return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

// The point of fbm's next octave: turned, scaled by 2 and moved.
vec2 fbmNext(vec2 p) {
  return vec2(1.6 * p.x - 1.2 * p.y + 7.13, 1.2 * p.x + 1.6 * p.y + 7.13);
}

// A software rasteriser runs a loop for a group of fragments until none of them needs another
// iteration, so where a branch around the call leaves a group without the noise, the loop stops
// after its first octave: callers whose noise lies behind such a branch over much of their mesh
// use fbm.
float fbm(vec2 p, int oct) {
  float s = 0.0;
  float a = 0.5;
  for (int i = 0; i < 6; ++i) {
    if (i >= oct) {
      break;
    }
    s += a * vnoise(p);
    p = fbmNext(p);
    a = a / 2.0;
  }
  return s;
}

// fbm(p, 3), fbm(p, 4) and fbm(p, 5), the same sums in the same order without the loop, for
// callers whose every fragment needs every octave: the loop's bookkeeping in each iteration costs a
// software rasteriser about a sixth of an octave. The octaves' points that fbm4 and fbm5 repeat
// are the same expressions, which the compiler computes once.
float fbm3(vec2 p) {
  vec2 p1 = fbmNext(p);
  return 0.5 * vnoise(p) + 0.25 * vnoise(p1) + 0.125 * vnoise(fbmNext(p1));
}

float fbm4(vec2 p) {
  return fbm3(p) + 0.0625 * vnoise(fbmNext(fbmNext(fbmNext(p))));
}

float fbm5(vec2 p) {
  return fbm4(p) + 0.03125 * vnoise(fbmNext(fbmNext(fbmNext(fbmNext(p)))));
}

vec3 hsv2rgb(vec3 c) {
  vec3 k = abs(fract(c.x + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), clamp(k - 1.0, 0.0, 1.0), c.y);
}
)glsl";

}  // namespace fx
