/*
 * Assembles GLSL text for the programs from fixed pieces and parts generated from tables. One
 * table of uniform blocks drives both stages: the vertex text declares the uniforms and copies
 * them into flat outputs, and the fragment text reads them back under the same names. The style
 * table yields the dispatch code. The order of the pieces matters: version line, switches, noise,
 * inputs, framework, styles, and last the main that calls them.
 */
#include "styles/style_shader_sources.h"

#include <charconv>
#include <utility>
#include <vector>

#include "styles/style_table.h"

namespace fx {
namespace {

// GLSL accepts only white space and comments before this directive, so even the #define switches
// come after it.
constexpr const char* kVersionLine = "#version 410 core\n";

// The shortest text that reads back as the same float.
std::string floatText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string written(text, result.ptr);
  // A whole number such as 2 is written "2", an int literal in GLSL, so it becomes "2.0"; "0.25"
  // and "1e-05" are already floats. The value must be finite.
  if (written.find_first_of(".e") == std::string::npos) written += ".0";
  return written;
}

std::string constantGlsl(const char* name, float value) {
  return std::string("const float ") + name + " = " + floatText(value) + ";\n";
}

// One interface block of handed-on uniforms, declared in the fragment stage where `condition` (a
// preprocessor expression) holds.
struct HandedOnBlock {
  const char* name;
  // "1" means declared in every program; other texts go into an #if as they stand.
  const char* condition;
  std::vector<std::pair<const char*, const char*>> members;  // GLSL type, uniform name
};

const std::vector<HandedOnBlock>& handedOnBlocks() {
  static const std::vector<HandedOnBlock> blocks = {
      // The frame's settings.
      {"FrameSettings", "1",
       {{"float", "uTime"}, {"float", "uDir"}, {"float", "uT"}, {"float", "uEdge0"}, {"float", "uGlow"},
        {"float", "uDetail"}, {"float", "uBright"}, {"vec3", "uA"}, {"vec3", "uB"}, {"float", "uOpacity"}}},
      // The general programs' switches: the style (the all-styles program), Rainbow, and 1 while
      // the program draws the mesh outside the seam windows, where no fragment blends the seam.
      {"StyleSwitch", "!defined(STYLE_INDEX)", {{"int", "uStyle"}}},
      {"RainbowSwitch", "!defined(RAINBOW)", {{"int", "uRainbow"}}},
      {"SeamSwitch", "!defined(SEAM)", {{"int", "uOutsideSeams"}}},
      // The glow program's values (see kGlowGlsl).
      {"GlowSettings", "defined(GLOW_PROGRAM)",
       {{"vec2", "uGlowSpan"}, {"vec2", "uGlowOuter"}, {"vec2", "uGlowInner"}, {"vec2", "uGlowPulse"}}},
  };
  return blocks;
}

// Ends without a semicolon so that the vertex stage can add an instance name. Members are flat
// because GLSL does not interpolate integers and the values are equal at all vertices.
std::string blockMembersGlsl(const HandedOnBlock& block) {
  std::string text = block.name + std::string(" {\n");
  for (const auto& [type, name] : block.members) text += std::string("  flat ") + type + " " + name + ";\n";
  return text + "}";
}

std::string blockInstance(const HandedOnBlock& block) { return std::string("handOn") + block.name; }

}  // namespace

// Ignores the conditions, so the text is the same for every program; an output the fragment stage
// does not declare still links. The instance name keeps a member apart from the uniform of the
// same name, as in handOnFrameSettings.uT = uT.
std::string handedOnVertexGlsl() {
  std::string declarations;
  std::string copies = "void handOnUniforms() {\n";
  for (const HandedOnBlock& block : handedOnBlocks()) {
    for (const auto& [type, name] : block.members) {
      declarations += std::string("uniform ") + type + " " + name + ";\n";
      copies += "  " + blockInstance(block) + "." + name + " = " + name + ";\n";
    }
    declarations += "out " + blockMembersGlsl(block) + " " + blockInstance(block) + ";\n";
  }
  return declarations + copies + "}\n";
}

// Has no instance name, so styles read uT as if it were the uniform itself. The switches must be
// defined before this text: with STYLE_INDEX set, the StyleSwitch block drops out and the
// framework's constant takes the name uStyle.
std::string handedOnFragmentGlsl() {
  std::string text;
  for (const HandedOnBlock& block : handedOnBlocks()) {
    const bool always = std::string(block.condition) == "1";
    if (!always) text += std::string("#if ") + block.condition + "\n";
    text += "in " + blockMembersGlsl(block) + ";\n";
    if (!always) text += "#endif\n";
  }
  return text;
}

std::string styleDispatchGlsl() {
  std::string text = "\nvec4 styleAt(Ctx c) {\n  vec4 r = vec4(0.0);\n";
  for (int style = 0; style < kLastStyle; ++style) {
    text += "  if (uStyle == " + std::to_string(style) + ") r = " + stylePresets[style].shaderCall + ";\n";
  }
  // Every index outside the table draws the last style.
  text += "  if (uStyle < 0 || uStyle >= " + std::to_string(kLastStyle) + ") r = " +
          stylePresets[kLastStyle].shaderCall + ";\n  return r;\n}\n";

  // If, say, styles 3 and 7 ignore the path, the result is !(uStyle == 3 || uStyle == 7). The last
  // style is tested by range instead, since it also stands in for indices outside the table.
  std::string stillStyles;
  for (int style = 0; style < kLastStyle; ++style) {
    if (stylePresets[style].followsPath) continue;
    stillStyles += (stillStyles.empty() ? "uStyle == " : " || uStyle == ") + std::to_string(style);
  }
  text += "\nbool styleFollowsPath() {\n  return ";
  text += stillStyles.empty() ? "true" : "!(" + stillStyles + ")";
  if (!stylePresets[kLastStyle].followsPath) text += " && uStyle >= 0 && uStyle < " + std::to_string(kLastStyle);
  text += ";\n}\n\n";
  return text;
}

namespace {

// The constants the fragment main reads, then the main.
std::string mainText() {
  std::string text;
  text += constantGlsl("kDrawInHeadFrom", kDrawInHeadFrom);
  text += constantGlsl("kDrawInHeadTo", kDrawInHeadTo);
  text += constantGlsl("kSeamWindowThicknesses", kSeamWindowThicknesses);
  text += constantGlsl("kSeamWindowShare", kSeamWindowShare);
  text += kStyleMainGlsl;
  return text;
}

}  // namespace

// Needs the version line, switches and noise text before it: the framework calls hash12 and the
// main calls hsv2rgb.
std::string styleText() {
  std::string text = handedOnFragmentGlsl();
  text += kStyleFrameworkGlsl;
  text += kStyles00To10Glsl;
  text += kStyles11To21Glsl;
  text += kStyles22To32Glsl;
  text += styleDispatchGlsl();
  return text + mainText();
}

// Supplies its own styleAt and styleFollowsPath in place of the dispatch. SEAM 0 removes the
// second styleAt call and the uOutsideSeams input, while uRainbow stays an input.
std::string glowFragmentSource() {
  std::string text = kVersionLine;
  text += "#define GLOW_PROGRAM 1\n#define SEAM 0\n";
  text += kNoiseGlsl;
  text += handedOnFragmentGlsl();
  text += kStyleFrameworkGlsl;
  text += kGlowGlsl;
  return text + mainText();
}

std::string styleFragmentSource() {
  std::string text = kVersionLine;
  text += kNoiseGlsl;
  text += styleText();
  return text;
}

std::string singleStyleFragmentSource(int style) {
  std::string text = kVersionLine;
  text += "#define STYLE_INDEX " + std::to_string(style) + "\n";
  text += kNoiseGlsl;
  text += styleText();
  return text;
}

// Fixes all four switches, so no switch block is declared and the compiler can drop the untaken
// paths.
std::string singleStyleFragmentSource(int style, ProgramVariant variant) {
  std::string text = kVersionLine;
  text += "#define STYLE_INDEX " + std::to_string(style) + "\n";
  text += std::string("#define RAINBOW ") + (variant.rainbow ? "1" : "0") + "\n";
  text += std::string("#define DRAW_IN ") + (variant.drawIn ? "1" : "0") + "\n";
  text += std::string("#define SEAM ") + (variant.seamBlend ? "1" : "0") + "\n";
  text += kNoiseGlsl;
  text += styleText();
  return text;
}

}  // namespace fx
