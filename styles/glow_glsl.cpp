#include "styles/style_shader_sources.h"

namespace fx {

// The glow program's style: the glow of colour A that a glow style shows beyond its band's
// patterns, from the values of its row of the style table (StyleGlow), the same formula each of
// those styles computes there. It does not read the position along the path, so the seam blend
// would only mix it with itself.
const char* const kGlowGlsl = R"glsl(
// Its values arrive as flat inputs (handedOnFragmentGlsl): uGlowSpan, the band section (b0, b1)
// the glow's distance is measured from; uGlowOuter and uGlowInner, (weight, radius in thicknesses
// times "Glow") below b0 and above b1; uGlowPulse, the glow's breathing, base + amount *
// sin(2 t + 6 rnd).

vec4 styleAt(Ctx c) {
  vec2 side = c.b > uGlowSpan.y ? uGlowInner : uGlowOuter;
  float g = gl(distB(c, uGlowSpan.x, uGlowSpan.y), side.y * c.T * c.glow);
  float pulse = uGlowPulse.x + uGlowPulse.y * sin(2.0 * c.t + 6.0 * c.rnd);
  return vec4(side.x * c.A * g * pulse, 0.0);
}

bool styleFollowsPath() {
  return false;
}
)glsl";

}  // namespace fx
