#include "styles/style_shader_sources.h"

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

}  // namespace fx
