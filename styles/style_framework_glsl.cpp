#include "styles/style_shader_sources.h"

namespace fx {

// The declarations every style relies on and the building blocks they share. Distances across the
// band are in band units (b: 0 on the outer boundary, 1 on the inner one); distances along the
// path are in pixels.
const char* const kStyleFrameworkGlsl = R"glsl(
// The frame's settings and, in the general programs, the switches below arrive as flat inputs
// (handedOnFragmentGlsl); a specialised program has the switches as constants.
#ifdef STYLE_INDEX
const int uStyle = STYLE_INDEX;
#endif
#ifdef RAINBOW
const int uRainbow = RAINBOW;
#endif
#ifdef DRAW_IN
const bool kDrawsIn = DRAW_IN == 1;
#else
const bool kDrawsIn = true;
#endif
#ifdef SEAM
const bool kSeamBlend = SEAM == 1;
#else
#define kSeamBlend (uOutsideSeams == 0)
#endif

in float vU;
in float vV;
in vec2 vN;
in float vCD;
in float vHL;
flat in float vSlice;
// The slice's two texels of the slice data texture (uSliceData, read by the vertex stage): path
// length, envelope, random number, draw-in fraction; inner and outer extent.
flat in vec4 vSliceData;
flat in vec4 vSliceExtents;

// Dual-source blending: emitted light adds to the picture, occlusion darkens what lies behind.
layout(location = 0, index = 0) out vec4 oCol;
layout(location = 0, index = 1) out vec4 oOcc;

const float PI = 3.14159265;

struct Ctx {
  float u;
  float P;
  float b;
  float T;
  float cd;
  float hl;
  float t;
  float dir;
  float rnd;
  float aa;
  float det;
  float glow;
  vec2 N;
  vec2 px;
  vec3 A;
  vec3 B;
};

float cover(float b, float a0, float a1, float aa) {
  return smoothstep(a0 - aa, a0 + aa, b) * (1.0 - smoothstep(a1 - aa, a1 + aa, b));
}

float lineAt(float b, float pos, float hw, float aa) {
  return 1.0 - smoothstep(hw - aa, hw + aa, abs(b - pos));
}

float gl(float d, float r) {
  return exp(-max(d, 0.0) / max(r, 0.001));
}

float distB(Ctx c, float b0, float b1) {
  return abs(c.b - clamp(c.b, b0, b1)) * c.T;
}

// A whole number of repeats around the path, so that periodic patterns close on themselves.
float rep(Ctx c, float period) {
  float n = max(1.0, floor(c.P / max(period, 1.0) + 0.5));
  return c.u / c.P * n;
}

float wrapD(float x, float P) {
  return mod(x + 0.5 * P, P) - 0.5 * P;
}

vec3 fireRamp(float x) {
  x = clamp(x, 0.0, 1.0);
  return vec3(min(1.0, 1.7 * x), 1.05 * pow(x, 1.7), pow(x, 4.0));
}

// sin(PI x) and cos(PI x) to within two units in the last place: x less its nearest whole number
// k (exact), a polynomial on [-0.5, 0.5] and the sign of (-1)^k. A software rasteriser's sin() and
// cos() take about fifty instructions each for any argument; these about fifteen.
float sinPi(float x) {
  float k = floor(x + 0.5);
  float r = x - k;
  float z = r * r;
  float s = r * (3.1415925 + z * (-5.1677070 + z * (2.5500314
      + z * (-0.59804517 + z * 0.077220142))));
  return fract(0.5 * k) == 0.0 ? s : -s;
}

float cosPi(float x) {
  float k = floor(x + 0.5);
  float r = x - k;
  float z = r * r;
  float s = 1.0 + z * (-4.9348021 + z * (4.0587091
      + z * (-1.3352119 + z * (0.23493697 + z * -0.024395786))));
  return fract(0.5 * k) == 0.0 ? s : -s;
}

// x to the 30th power by squaring: pow() runs as exp2 and log2, which a software rasteriser
// computes at several times the cost of these seven multiplications.
float pow30(float x) {
  float x2 = x * x;
  float x4 = x2 * x2;
  float x8 = x4 * x4;
  return x8 * x8 * x8 * x4 * x2;
}

// A bevel across [b0, b1] lit from the upper left: it leans outward at b0, inward at b1.
vec3 metal(Ctx c, vec3 base, float b0, float b1, float shine) {
  float tb = clamp((c.b - b0) / max(b1 - b0, 0.001), 0.0, 1.0);
  float slope = cosPi(tb);
  vec3 n = normalize(vec3(c.N.x * slope * 1.3, c.N.y * slope * 1.3, 1.0));
  vec3 L = normalize(vec3(-0.45, -0.7, 0.6));
  float diff = max(dot(n, L), 0.0);
  vec3 hv = normalize(L + vec3(0.0, 0.0, 1.0));
  float specular = pow30(max(dot(n, hv), 0.0));
  // sin(x) as sinPi(x / PI): the quotient's rounding moves the streak by a millionth at most.
  float streak = 0.5 + 0.5 * sinPi((tb * 9.0 + n.x * 3.0 - n.y * 2.0) * (1.0 / PI));
  return base * (0.22 + 0.9 * diff + 0.18 * streak) + vec3(specular * shine);
}

// Twinkling cells fixed to the screen's pixel grid.
float glitter(vec2 px, float t, float density, float cell) {
  vec2 g = floor(px / cell);
  float h = hash12(g);
  float tw = 0.5 + 0.5 * sin(t * 5.0 + h * 50.0);
  return h >= 1.0 - density ? tw * tw : 0.0;
}

float star4(vec2 p, float s) {
  vec2 q = abs(p) / max(s, 0.001);
  float rays = max(1.0 - (6.0 * q.x + 0.6 * q.y), 0.0) + max(1.0 - (6.0 * q.y + 0.6 * q.x), 0.0);
  float core = exp(-18.0 * (q.x * q.x + q.y * q.y));
  return clamp(0.8 * rays + core, 0.0, 2.0);
}

// How much of a solid frame shows: opaque at the outside of the band, fading out from
// b = 1 - soft, 0 beyond. Where it is 0, a frame style skips computing its colour, which nothing
// would show (most of a frame style's mesh lies there, and its noise is the dearest part of a
// fragment).
float frameCover(Ctx c, float soft) {
  float m = cover(c.b, 0.0, 1.0, c.aa);
  float inner = 1.0 - smoothstep(1.0 - soft, 1.0 + 0.6 * soft, c.b);
  return m * inner;
}

// A solid frame of colour col over the whole band.
vec4 frameBase(Ctx c, vec3 col, float soft) {
  float k = frameCover(c, soft);
  return vec4(col * k, k);
}
)glsl";

}  // namespace fx
