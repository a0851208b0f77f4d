#include "styles/style_shader_sources.h"

#include <cstring>

namespace fx {

std::string styleText() {
  std::string text;
  text += kStyleFrameworkGlsl;
  text += kStyles00To10Glsl;
  text += kStyles11To21Glsl;
  text += kStyles22To32Glsl;
  text += kStyleMainGlsl;
  return text;
}

std::string styleFragmentSource() {
  std::string text = "#version 410 core\n";
  text += kNoiseGlsl;
  text += styleText();
  return text;
}

std::string singleStyleFragmentSource(int style) {
  std::string text = styleFragmentSource();
  const size_t at = text.find(kStyleUniformDeclaration);
  if (at == std::string::npos) return std::string();
  text.replace(at, std::strlen(kStyleUniformDeclaration), "const int uStyle = " + std::to_string(style) + ";");
  return text;
}

}  // namespace fx
