#pragma once

#include <string>

// The GLSL texts of the border style program. Each part lives in its own source file so that a
// reader can open one block of style functions at a time; the fragment stage is assembled from
// them in a fixed order by styleFragmentSource().
namespace fx {

// Vertex stage of the border mesh, a complete "#version 410 core" text.
extern const char* const kBorderVertexGlsl;

// Noise and colour helpers: hash11, hash12, hash32, vnoise, fbm, hsv2rgb.
extern const char* const kNoiseGlsl;

// Declarations (uniforms, inputs, outputs), PI, struct Ctx and the common functions
// cover, lineAt, gl, distB, rep, wrapD, fireRamp, metal, glitter, star4, frameBase.
extern const char* const kStyleFrameworkGlsl;

// The style functions, in index order, one block per style.
extern const char* const kStyles00To10Glsl;  // sFireEdge .. sDash
extern const char* const kStyles11To21Glsl;  // sStars .. sHooks
extern const char* const kStyles22To32Glsl;  // sMetalFrame .. sLaser

// The dispatcher styleAt and main (end fade, draw-in, seam blend, brightness, the two outputs).
extern const char* const kStyleMainGlsl;

// The style text: framework, the 33 style functions, the dispatcher and main, joined in order.
std::string styleText();

// The fragment stage: "#version 410 core\n", the noise text, then the style text.
std::string styleFragmentSource();

// The declaration of the style index in the style text.
inline constexpr const char* kStyleUniformDeclaration = "uniform int uStyle;";

// The fragment stage of a program that draws one style only: styleFragmentSource() with the
// declaration of uStyle turned into "const int uStyle = <style>;", so that the compiler folds the
// dispatcher down to that style and drops the other 32. Empty if the declaration is not found.
std::string singleStyleFragmentSource(int style);

}  // namespace fx
