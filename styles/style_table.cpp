#include "styles/style_table.h"

namespace fx {

// clang-format off
const std::array<StylePreset, kStyleCount> stylePresets = {{
  //  name              thick    round  colorA                 colorB                 inner  outer  grows  shader call                       path
  {"Fire Edge",        0.0055f, true,  {0.85f, 0.16f, 0.05f}, {1.0f, 0.62f, 0.12f},  5.0f,  1.8f, false, "sFireEdge(c)",                   true},
  {"Glitch Pixel",     0.0065f, true,  {1.0f, 0.2f, 0.3f},    {0.2f, 0.9f, 1.0f},    1.2f,  1.0f, false, "sGlitch(c)",                     true},
  {"Ice Neon",         0.0085f, true,  {0.22f, 0.66f, 1.0f},  {0.78f, 0.95f, 1.0f},  2.7f,  2.7f, false, "sIceNeon(c)",                    false},
  {"Red Neon",         0.0085f, true,  {1.0f, 0.07f, 0.1f},   {1.0f, 0.78f, 0.75f},  3.3f,  3.3f, false, "sRedNeon(c)",                    true},
  {"Triple Tech",      0.0095f, true,  {0.08f, 0.82f, 0.42f}, {0.85f, 1.0f, 0.9f},   2.1f,  2.1f, false, "sTriple(c)",                     true},
  {"Gold Zigzag",      0.0075f, true,  {0.95f, 0.85f, 0.25f}, {0.55f, 0.42f, 0.05f}, 1.5f,  1.5f, false, "sGoldZigzag(c)",                 true},
  {"Scallop",          0.0085f, true,  {0.3f, 0.48f, 1.0f},   {0.78f, 0.45f, 1.0f},  1.8f,  1.8f, false, "sScallop(c)",                    true},
  {"Gold Glitter",     0.016f,  true,  {0.85f, 0.58f, 0.24f}, {1.0f, 0.92f, 0.62f},  1.2f,  1.2f, false, "sGoldGlitter(c)",                false},
  {"Light Sweep",      0.0055f, true,  {0.18f, 0.85f, 0.22f}, {0.85f, 1.0f, 0.85f},  9.5f,  2.4f, false, "sSweep(c)",                      true},
  {"Braid",            0.009f,  true,  {0.95f, 0.58f, 1.0f},  {0.68f, 0.42f, 1.0f},  1.2f,  1.2f, false, "sBraid(c)",                      true},
  {"Dash Line",        0.0055f, true,  {0.28f, 0.42f, 1.0f},  {0.78f, 0.78f, 1.0f},  1.8f,  1.8f, false, "sDash(c)",                       true},
  {"Star Sparkle",     0.0065f, true,  {0.95f, 0.55f, 0.08f}, {1.0f, 1.0f, 1.0f},    3.6f,  3.6f, false, "sStars(c)",                      true},
  {"Royal Red",        0.017f,  true,  {0.68f, 0.03f, 0.04f}, {1.0f, 0.8f, 0.3f},    1.5f,  1.5f, false, "sRoyal(c)",                      true},
  {"Crimson Glow",     0.005f,  true,  {0.6f, 0.02f, 0.05f},  {1.0f, 0.22f, 0.22f},  4.8f,  4.8f, false, "sCrimson(c)",                    false},
  {"Red Gold Fire",    0.034f,  false, {0.8f, 0.03f, 0.03f},  {1.0f, 0.85f, 0.3f},   3.6f,  0.5f, false, "sRedGoldFire(c)",                true},
  {"Red Vignette",     0.034f,  false, {0.75f, 0.02f, 0.02f}, {1.0f, 0.25f, 0.2f},   1.0f,  0.3f, false, "sRedVignette(c)",                false},
  {"Red Glitter",      0.034f,  false, {0.8f, 0.04f, 0.03f},  {1.0f, 0.82f, 0.38f},  1.0f,  0.3f, false, "sRedGlitter(c)",                 false},
  {"Fire Frame",       0.034f,  false, {0.85f, 0.05f, 0.03f}, {1.0f, 0.85f, 0.2f},   1.0f,  0.3f, false, "sFireFrame(c)",                  true},
  {"Lava Frame",       0.034f,  false, {0.72f, 0.05f, 0.02f}, {1.0f, 0.62f, 0.1f},   1.0f,  0.3f, false, "sLava(c)",                       true},
  {"Ribbons",          0.03f,   false, {0.85f, 0.07f, 0.06f}, {1.0f, 0.5f, 0.32f},   4.0f,  0.3f, false, "sRibbons(c)",                    false},
  {"Flame Tips",       0.03f,   false, {0.9f, 0.1f, 0.05f},   {1.0f, 0.85f, 0.3f},   2.0f,  0.3f, true , "sFlameTips(c)",                  true},
  {"Silver Hooks",     0.03f,   false, {0.8f, 0.82f, 0.86f},  {1.0f, 1.0f, 1.0f},    1.5f,  0.3f, true , "sHooks(c)",                      false},
  {"Silver Bevel",     0.034f,  false, {0.78f, 0.8f, 0.85f},  {1.0f, 1.0f, 1.0f},    2.4f,  0.6f, false, "sMetalFrame(c, c.A, c.B, 1.0)",  true},
  {"Emerald",          0.034f,  false, {0.08f, 0.82f, 0.18f}, {0.7f, 1.0f, 0.6f},    2.4f,  1.8f, false, "sEmerald(c)",                    false},
  {"Aqua",             0.034f,  false, {0.08f, 0.62f, 0.85f}, {0.72f, 0.96f, 1.0f},  1.0f,  0.4f, false, "sAqua(c)",                       true},
  {"Chrome Marble",    0.034f,  false, {0.62f, 0.64f, 0.7f},  {0.96f, 0.98f, 1.0f},  1.0f,  0.3f, false, "sMarble(c, c.A, c.B)",           true},
  {"Gold Flame",       0.034f,  false, {0.85f, 0.5f, 0.08f},  {1.0f, 0.86f, 0.3f},   1.0f,  0.3f, false, "sGoldFlame(c)",                  true},
  {"Toxic",            0.034f,  false, {0.15f, 0.85f, 0.08f}, {0.95f, 1.0f, 0.3f},   2.4f,  2.1f, false, "sToxic(c)",                      true},
  {"Magenta Marble",   0.034f,  false, {0.85f, 0.1f, 0.75f},  {0.85f, 0.95f, 1.0f},  1.0f,  0.3f, false, "sMarble(c, c.A, c.B)",           true},
  {"Concert Flash",    0.006f,  false, {1.0f, 0.24f, 0.04f},  {1.0f, 0.76f, 0.42f}, 14.0f,  6.0f, false, "sConcert(c)",                    false},
  {"Rainbow Neon",     0.0075f, true,  {1.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f},    3.0f,  3.0f, false, "sRainbow(c)",                    true},
  {"Lightning",        0.006f,  true,  {0.55f, 0.75f, 1.0f},  {1.0f, 1.0f, 1.0f},    4.0f,  4.0f, false, "sLightning(c)",                  true},
  {"Laser Pulse",      0.005f,  true,  {1.0f, 0.1f, 0.6f},    {1.0f, 1.0f, 1.0f},    1.8f,  1.8f, false, "sLaser(c)",                      true},
}};
// clang-format on

}  // namespace fx
