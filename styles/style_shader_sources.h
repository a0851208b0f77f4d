#pragma once

#include <cstddef>
#include <string>

// The GLSL texts of the border style program. Each part lives in its own source file so that a
// reader can open one block of style functions at a time; the fragment stage is assembled from
// them in a fixed order by styleFragmentSource().
namespace fx {

// Vertex stage of the border mesh after its attribute declarations (aPos, aU, aV, aN, aCD, aHL,
// aSlice), which come from the border vertex format (render/program_texts.h assembles the stage).
extern const char* const kBorderVertexMainGlsl;

// The uniforms of the border programs that the vertex stage hands on to the fragment stage
// unchanged: each is a flat member of the same name in an interface block, so the fragment stage
// reads it by its uniform's name. A software rasteriser loads a uniform in a fragment stage lane by
// lane, with a bounds test (some two dozen instructions for each component in every group of
// fragments), and a flat input as one copy. The vertex stage's text: the uniforms, one output
// block each, and handOnUniforms(), which its main calls to copy them over.
std::string handedOnVertexGlsl();

// The fragment stage's input blocks of the same uniforms, each under its preprocessor condition:
// the switches only in the programs that do not have them as constants, the glow's values only
// in the glow program (GLOW_PROGRAM defined).
std::string handedOnFragmentGlsl();

// Noise and colour helpers: hash11, hash12, hash32, vnoise, fbm, hsv2rgb.
extern const char* const kNoiseGlsl;

// Declarations (the switches' constants, inputs, outputs), PI, struct Ctx and the common functions
// cover, lineAt, gl, distB, rep, wrapD, fireRamp, sinPi, cosPi, metal, glitter, star4, frameBase.
// It reads the handed-on uniforms (handedOnFragmentGlsl), which come before it; uStyle is one of
// them, or the constant STYLE_INDEX where a style's own program defines it.
extern const char* const kStyleFrameworkGlsl;

// The style functions, one block per style.
extern const char* const kStyles00To10Glsl;  // sFireEdge .. sDash
extern const char* const kStyles11To21Glsl;  // sStars .. sHooks
extern const char* const kStyles22To32Glsl;  // sMetalFrame .. sLaser

// The fragment main (end fade, draw-in, seam blend, brightness, the two outputs).
extern const char* const kStyleMainGlsl;

// The glow program's styleAt and styleFollowsPath: the glow of a glow style beyond its band, from
// the uniforms uGlowSpan, uGlowOuter, uGlowInner and uGlowPulse (StyleGlow in styles/style_table.h).
extern const char* const kGlowGlsl;

// While a slice draws in, the head of its path glows across the band from b = kDrawInHeadFrom to
// kDrawInHeadTo, whatever the style. The fragment main reads them as constants of the same names.
inline constexpr float kDrawInHeadFrom = -0.3f;
inline constexpr float kDrawInHeadTo = 1.3f;

// A style that follows the path blends toward its start over the seam window at the path's end:
// u > P - min(kSeamWindowThicknesses * T, kSeamWindowShare * P). The fragment main reads them as
// constants of the same names.
inline constexpr float kSeamWindowThicknesses = 12.0f;
inline constexpr float kSeamWindowShare = 0.25f;

// styleAt and styleFollowsPath, generated from the style table. styleAt assigns one result under
// a flat sequence of conditions rather than returning from a chain of them: a compiler turns a
// chain into else branches nested as deep as there are styles, past the limits of some drivers.
std::string styleDispatchGlsl();

// The style text: the handed-on uniforms' inputs, the framework, the style functions, the dispatch
// and main, joined in order.
std::string styleText();

// The fragment stage of the all-styles program: "#version 410 core\n", the noise text, then the
// style text.
std::string styleFragmentSource();

// The fragment stage of a program that draws one style only: the same text with the style's index
// defined as STYLE_INDEX right after the #version line, so that the compiler folds the dispatch
// down to that style and drops the others.
std::string singleStyleFragmentSource(int style);

// Which parts of the fragment main a style's own program carries. A software rasteriser runs
// every branch of a fragment stage for every fragment, taken or not, so rainbow colours and the
// draw-in are left out of the programs of frames that use neither.
struct ProgramVariant {
  bool rainbow = false;  // "Rainbow" on
  bool drawIn = false;   // "Animation" at "Draw In": a slice's path may be drawn in part
  // The seam blend at the path's end; the program without it draws the mesh outside the seam
  // windows.
  bool seamBlend = true;
  friend bool operator==(ProgramVariant, ProgramVariant) = default;
};
inline constexpr std::size_t kProgramVariants = 8;
inline std::size_t variantIndex(ProgramVariant variant) {
  return (variant.rainbow ? 1u : 0u) + (variant.drawIn ? 2u : 0u) + (variant.seamBlend ? 0u : 4u);
}
// The variant whose variantIndex is `index`.
inline ProgramVariant variantAt(std::size_t index) {
  return {(index & 1u) != 0, (index & 2u) != 0, (index & 4u) == 0};
}

// The fragment stage of the glow program, which draws the glow of every glow style beyond its band:
// the handed-on uniforms' inputs, the framework, kGlowGlsl and the fragment main, with GLOW_PROGRAM
// and SEAM (0) defined after the #version line. The rainbow colours and the draw-in are followed as
// in a general program.
std::string glowFragmentSource();

// The same with the variant fixed: RAINBOW, DRAW_IN and SEAM defined after STYLE_INDEX (0 or 1).
// Without them (the text above, and the all-styles program) the uniform uRainbow chooses the
// colours, every fragment follows its slice's draw-in and the seam is blended.
std::string singleStyleFragmentSource(int style, ProgramVariant variant);

}  // namespace fx
