/*
 * Supplies the fragment text of the copy pass and assembles the border vertex stage from the
 * attribute table that PagedMesh also gives its vertex buffers.
 */
#include "render/program_texts.h"

#include <iterator>

#include "geometry/border_vertex.h"
#include "styles/style_shader_sources.h"

namespace fx {

const char* const kCopyFragmentSource = R"glsl(#version 410 core
uniform sampler2D uIn;
uniform vec2 uMaxUV;
in vec2 vUV;
out vec4 fragColor;
void main() {
  fragColor = texture(uIn, vUV * uMaxUV);
}
)glsl";

const std::string& borderVertexSource() {
  static const std::string text = [] {
    // GLSL allows nothing but white space and comments before #version.
    std::string assembled = "#version 410 core\n";
    // The table index becomes the location, so reordering the table renumbers the shader's inputs.
    for (std::size_t location = 0; location < std::size(kBorderVertexAttributes); ++location) {
      const VertexAttribute& attribute = kBorderVertexAttributes[location];
      assembled += "layout(location = " + std::to_string(location) + ") in " + attribute.glslType + " " +
                   attribute.name + ";\n";
    }
    return assembled + handedOnVertexGlsl() + kBorderVertexMainGlsl;
  }();
  return text;
}

}  // namespace fx
