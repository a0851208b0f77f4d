#include "styles/style_shader_sources.h"

namespace fx {

// Placeholder until styles 22 to 32 are written: every function draws nothing.
const char* const kStyles22To32Glsl = R"glsl(
vec4 sMetalFrame(Ctx c, vec3 colA, vec3 colB, float shine) { return vec4(0.0); }
vec4 sEmerald(Ctx c) { return vec4(0.0); }
vec4 sAqua(Ctx c) { return vec4(0.0); }
vec4 sMarble(Ctx c, vec3 colA, vec3 colB) { return vec4(0.0); }
vec4 sGoldFlame(Ctx c) { return vec4(0.0); }
vec4 sToxic(Ctx c) { return vec4(0.0); }
vec4 sConcert(Ctx c) { return vec4(0.0); }
vec4 sRainbow(Ctx c) { return vec4(0.0); }
vec4 sLightning(Ctx c) { return vec4(0.0); }
vec4 sLaser(Ctx c) { return vec4(0.0); }
)glsl";

}  // namespace fx
