#include "styles/style_shader_sources.h"

#include <charconv>

#include "styles/style_table.h"

namespace fx {
namespace {

constexpr const char* kVersionLine = "#version 410 core\n";

// The shortest text that reads back as the same float.
std::string floatText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string written(text, result.ptr);
  if (written.find_first_of(".e") == std::string::npos) written += ".0";
  return written;
}

std::string constantGlsl(const char* name, float value) {
  return std::string("const float ") + name + " = " + floatText(value) + ";\n";
}

}  // namespace

std::string styleDispatchGlsl() {
  std::string text = "\nvec4 styleAt(Ctx c) {\n  vec4 r = vec4(0.0);\n";
  for (int style = 0; style < kLastStyle; ++style) {
    text += "  if (uStyle == " + std::to_string(style) + ") r = " + stylePresets[style].shaderCall + ";\n";
  }
  // Every index outside the table draws the last style.
  text += "  if (uStyle < 0 || uStyle >= " + std::to_string(kLastStyle) + ") r = " +
          stylePresets[kLastStyle].shaderCall + ";\n  return r;\n}\n";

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

std::string styleText() {
  std::string text;
  text += kStyleFrameworkGlsl;
  text += kStyles00To10Glsl;
  text += kStyles11To21Glsl;
  text += kStyles22To32Glsl;
  text += styleDispatchGlsl();
  return text + mainText();
}

std::string glowFragmentSource() {
  std::string text = kVersionLine;
  text += "#define GLOW_PROGRAM 1\n#define SEAM 0\n";
  text += kNoiseGlsl;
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
