#include "styles/style_table.h"

namespace fx {

// Glow styles light their whole mesh. A solid frame (frameCover) ends with the band; Glitch
// Pixel's blocks stray up to 0.45 beyond either side of it; Ribbons' bodies span -0.6 to 2.05
// (their last 0.002 of length, out to 2.05, stays below half an 8-bit step even at "Brightness" 3);
// Flame Tips' flames rise to 1.7 and Silver Hooks' crescents to 1.52 times "Pattern Size" (where
// the inner circle, centred 1 below the edge with radius 0.78, leaves the outer one, centred 0.55
// below with radius 1, in crescent radii of 1.25 thicknesses); Red Vignette fades out at 1.6.
constexpr float kAll = kLightEverywhere;

// The glow program's column. Beyond the band's edges (b = 0 and 1, two antialiasing half-widths
// aside) Royal Red shows only its glow of colour A, and Red Gold Fire and Silver Bevel only their
// inward glow (their frames end at b = 1): every other term there is a cover of the band multiplied
// by 0, or a branch that lies inside the band. The thin glow styles (Ice Neon, Triple Tech, Gold
// Zigzag, Gold Glitter, Braid, Dash Line, Crimson Glow, Emerald, Toxic, Concert Flash, Lightning,
// and the outer glows of Fire Edge and Light Sweep) have a glow of the same form there, which the
// glow program draws as exactly, but measured on a software rasteriser the cut's extra triangles
// and edges (it shades pixel blocks, partly covered ones in full) cost them more than the glow
// program saves: their own programs draw their whole mesh, as do the styles whose
// light beyond the band moves along the path (Red Neon's hot spots, Star Sparkle's stars,
// Scallop's colours, Rainbow Neon's hues, Laser Pulse's pulses) and those without a glow.
constexpr StyleGlow kOwn = kNoGlowProgram;

// A glow of one weight and radius on both sides of the band section [spanFrom, spanTo], the glow
// program's beyond b = from and b = to.
constexpr StyleGlow evenGlow(float from, float to, float spanFrom, float spanTo, float weight, float radius) {
  return {from, to, spanFrom, spanTo, weight, radius, weight, radius, 1.0f, 0.0f};
}

// A glow inward only, from the band's inner boundary (b = 1), beyond b = to.
constexpr StyleGlow innerGlow(float to, float weight, float radius) {
  return {-kNoGlowPart, to, 0.0f, 1.0f, 0.0f, 0.0f, weight, radius, 1.0f, 0.0f};
}

// clang-format off
const std::array<StylePreset, kStyleCount> stylePresets = {{
  //  name              thick    round  colorA                 colorB                 inner  outer  grows  light from, to   shader call                       path  glow program
  {"Fire Edge",        0.0055f, true,  {0.85f, 0.16f, 0.05f}, {1.0f, 0.62f, 0.12f},  5.0f,  1.8f, false, -kAll, kAll,    "sFireEdge(c)",                   true, kOwn},
  {"Glitch Pixel",     0.0065f, true,  {1.0f, 0.2f, 0.3f},    {0.2f, 0.9f, 1.0f},    1.2f,  1.0f, false, -0.45f, 1.13f,   "sGlitch(c)",                     true, kOwn},
  {"Ice Neon",         0.0085f, true,  {0.22f, 0.66f, 1.0f},  {0.78f, 0.95f, 1.0f},  2.7f,  2.7f, false, -kAll, kAll,    "sIceNeon(c)",                    false, kOwn},
  {"Red Neon",         0.0085f, true,  {1.0f, 0.07f, 0.1f},   {1.0f, 0.78f, 0.75f},  3.3f,  3.3f, false, -kAll, kAll,    "sRedNeon(c)",                    true, kOwn},
  {"Triple Tech",      0.0095f, true,  {0.08f, 0.82f, 0.42f}, {0.85f, 1.0f, 0.9f},   2.1f,  2.1f, false, -kAll, kAll,    "sTriple(c)",                     true, kOwn},
  {"Gold Zigzag",      0.0075f, true,  {0.95f, 0.85f, 0.25f}, {0.55f, 0.42f, 0.05f}, 1.5f,  1.5f, false, -kAll, kAll,    "sGoldZigzag(c)",                 true, kOwn},
  {"Scallop",          0.0085f, true,  {0.3f, 0.48f, 1.0f},   {0.78f, 0.45f, 1.0f},  1.8f,  1.8f, false, -kAll, kAll,    "sScallop(c)",                    true, kOwn},
  {"Gold Glitter",     0.016f,  true,  {0.85f, 0.58f, 0.24f}, {1.0f, 0.92f, 0.62f},  1.2f,  1.2f, false, -kAll, kAll,    "sGoldGlitter(c)",                false, kOwn},
  {"Light Sweep",      0.0055f, true,  {0.18f, 0.85f, 0.22f}, {0.85f, 1.0f, 0.85f},  9.5f,  2.4f, false, -kAll, kAll,    "sSweep(c)",                      true, kOwn},
  {"Braid",            0.009f,  true,  {0.95f, 0.58f, 1.0f},  {0.68f, 0.42f, 1.0f},  1.2f,  1.2f, false, -kAll, kAll,    "sBraid(c)",                      true, kOwn},
  {"Dash Line",        0.0055f, true,  {0.28f, 0.42f, 1.0f},  {0.78f, 0.78f, 1.0f},  1.8f,  1.8f, false, -kAll, kAll,    "sDash(c)",                       true, kOwn},
  {"Star Sparkle",     0.0065f, true,  {0.95f, 0.55f, 0.08f}, {1.0f, 1.0f, 1.0f},    3.6f,  3.6f, false, -kAll, kAll,    "sStars(c)",                      true, kOwn},
  {"Royal Red",        0.017f,  true,  {0.68f, 0.03f, 0.04f}, {1.0f, 0.8f, 0.3f},    1.5f,  1.5f, false, -kAll, kAll,    "sRoyal(c)",                      true, evenGlow(0.0f, 1.0f, 0.0f, 1.0f, 0.35f, 0.5f)},
  {"Crimson Glow",     0.005f,  true,  {0.6f, 0.02f, 0.05f},  {1.0f, 0.22f, 0.22f},  4.8f,  4.8f, false, -kAll, kAll,    "sCrimson(c)",                    false, kOwn},
  {"Red Gold Fire",    0.034f,  false, {0.8f, 0.03f, 0.03f},  {1.0f, 0.85f, 0.3f},   3.6f,  0.5f, false, 0.0f,  kAll,    "sRedGoldFire(c)",                true, innerGlow(1.0f, 0.35f, 1.2f)},
  {"Red Vignette",     0.034f,  false, {0.75f, 0.02f, 0.02f}, {1.0f, 0.25f, 0.2f},   1.0f,  0.3f, false, 0.0f,  1.6f,    "sRedVignette(c)",                false, kOwn},
  {"Red Glitter",      0.034f,  false, {0.8f, 0.04f, 0.03f},  {1.0f, 0.82f, 0.38f},  1.0f,  0.3f, false, 0.0f,  1.0f,    "sRedGlitter(c)",                 false, kOwn},
  {"Fire Frame",       0.034f,  false, {0.85f, 0.05f, 0.03f}, {1.0f, 0.85f, 0.2f},   1.0f,  0.3f, false, 0.0f,  1.0f,    "sFireFrame(c)",                  true, kOwn},
  {"Lava Frame",       0.034f,  false, {0.72f, 0.05f, 0.02f}, {1.0f, 0.62f, 0.1f},   1.0f,  0.3f, false, 0.0f,  1.0f,    "sLava(c)",                       true, kOwn},
  {"Ribbons",          0.03f,   false, {0.85f, 0.07f, 0.06f}, {1.0f, 0.5f, 0.32f},   4.0f,  0.3f, false, -0.6f, 2.05f,   "sRibbons(c)",                    false, kOwn},
  {"Flame Tips",       0.03f,   false, {0.9f, 0.1f, 0.05f},   {1.0f, 0.85f, 0.3f},   2.0f,  0.3f, true , 0.0f,  1.7f,    "sFlameTips(c)",                  true, kOwn},
  {"Silver Hooks",     0.03f,   false, {0.8f, 0.82f, 0.86f},  {1.0f, 1.0f, 1.0f},    1.5f,  0.3f, true , -0.05f, 1.52f,  "sHooks(c)",                      false, kOwn},
  {"Silver Bevel",     0.034f,  false, {0.78f, 0.8f, 0.85f},  {1.0f, 1.0f, 1.0f},    2.4f,  0.6f, false, 0.0f,  kAll,    "sMetalFrame(c, c.A, c.B, 1.0)",  true, innerGlow(1.0f, 0.12f, 0.6f)},
  {"Emerald",          0.034f,  false, {0.08f, 0.82f, 0.18f}, {0.7f, 1.0f, 0.6f},    2.4f,  1.8f, false, -kAll, kAll,    "sEmerald(c)",                    false, kOwn},
  {"Aqua",             0.034f,  false, {0.08f, 0.62f, 0.85f}, {0.72f, 0.96f, 1.0f},  1.0f,  0.4f, false, 0.0f,  1.0f,    "sAqua(c)",                       true, kOwn},
  {"Chrome Marble",    0.034f,  false, {0.62f, 0.64f, 0.7f},  {0.96f, 0.98f, 1.0f},  1.0f,  0.3f, false, 0.0f,  1.0f,    "sMarble(c, c.A, c.B)",           true, kOwn},
  {"Gold Flame",       0.034f,  false, {0.85f, 0.5f, 0.08f},  {1.0f, 0.86f, 0.3f},   1.0f,  0.3f, false, 0.0f,  1.0f,    "sGoldFlame(c)",                  true, kOwn},
  {"Toxic",            0.034f,  false, {0.15f, 0.85f, 0.08f}, {0.95f, 1.0f, 0.3f},   2.4f,  2.1f, false, -kAll, kAll,    "sToxic(c)",                      true, kOwn},
  {"Magenta Marble",   0.034f,  false, {0.85f, 0.1f, 0.75f},  {0.85f, 0.95f, 1.0f},  1.0f,  0.3f, false, 0.0f,  1.0f,    "sMarble(c, c.A, c.B)",           true, kOwn},
  {"Concert Flash",    0.006f,  false, {1.0f, 0.24f, 0.04f},  {1.0f, 0.76f, 0.42f}, 14.0f,  6.0f, false, -kAll, kAll,    "sConcert(c)",                    false, kOwn},
  {"Rainbow Neon",     0.0075f, true,  {1.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f},    3.0f,  3.0f, false, -kAll, kAll,    "sRainbow(c)",                    true, kOwn},
  {"Lightning",        0.006f,  true,  {0.55f, 0.75f, 1.0f},  {1.0f, 1.0f, 1.0f},    4.0f,  4.0f, false, -kAll, kAll,    "sLightning(c)",                  true, kOwn},
  {"Laser Pulse",      0.005f,  true,  {1.0f, 0.1f, 0.6f},    {1.0f, 1.0f, 1.0f},    1.8f,  1.8f, false, -kAll, kAll,    "sLaser(c)",                      true, kOwn},
}};
// clang-format on

}  // namespace fx
