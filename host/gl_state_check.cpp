/*
 * Compares the live GL state with the values expected after a plugin call, and drains the GL error
 * flags, both into readable texts. Values are judged by expect, which appends to one list, so a
 * single run shows every mismatch it checks for and not just the first.
 */
#include "host/gl_state_check.h"

#include <cstdio>

namespace fx::host {
namespace {

// GL leaves the variable untouched when it rejects a query, so -1 then shows up as a difference
// instead of passing for an expected 0.
GLint integer(GLenum name) {
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

void expect(std::vector<std::string>& differences, const char* what, GLint actual, GLint expected) {
  if (actual == expected) return;
  char text[160];
  // Gives texts such as "the viewport x is 5, not 0"; snprintf cuts anything beyond 159
  // characters.
  std::snprintf(text, sizeof text, "%s is %d, not %d", what, actual, expected);
  differences.emplace_back(text);
}

const char* errorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown GL error";
  }
}

}  // namespace

std::vector<std::string> handedBackStateDifferences(GLuint framebuffer, const GlViewport& viewport) {
  std::vector<std::string> differences;
  expect(differences, "the framebuffer binding", integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
  GLint view[4] = {-1, -1, -1, -1};
  // GL_VIEWPORT writes four integers, so integer(), with room for one, cannot read it.
  glGetIntegerv(GL_VIEWPORT, view);
  expect(differences, "the viewport x", view[0], viewport.x);
  expect(differences, "the viewport y", view[1], viewport.y);
  expect(differences, "the viewport width", view[2], viewport.width);
  expect(differences, "the viewport height", view[3], viewport.height);
  expect(differences, "the current program", integer(GL_CURRENT_PROGRAM), 0);
  expect(differences, "the vertex array binding", integer(GL_VERTEX_ARRAY_BINDING), 0);
  expect(differences, "the array buffer binding", integer(GL_ARRAY_BUFFER_BINDING), 0);
  expect(differences, "the pixel pack buffer binding", integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
  expect(differences, "the pixel unpack buffer binding", integer(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
  // Has to be read before the loop below, which changes the active unit. The text shows the raw
  // enum: unit 1 appears as 33985, against 33984 for GL_TEXTURE0.
  expect(differences, "the active texture unit", integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  for (GLenum unit = 0; unit < 8; ++unit) {
    // The 2D binding query answers for the active unit only, so each unit is selected first.
    glActiveTexture(GL_TEXTURE0 + unit);
    const std::string what = "the 2D texture on unit " + std::to_string(unit);
    expect(differences, what.c_str(), integer(GL_TEXTURE_BINDING_2D), 0);
  }
  glActiveTexture(GL_TEXTURE0);
  expect(differences, "blending", glIsEnabled(GL_BLEND), GL_FALSE);
  // Factors and equations are compared even with blending off, because they persist and would take
  // effect once the host enables it.
  expect(differences, "the blend source colour factor", integer(GL_BLEND_SRC_RGB), GL_ONE);
  expect(differences, "the blend destination colour factor", integer(GL_BLEND_DST_RGB), GL_ZERO);
  expect(differences, "the blend source alpha factor", integer(GL_BLEND_SRC_ALPHA), GL_ONE);
  expect(differences, "the blend destination alpha factor", integer(GL_BLEND_DST_ALPHA), GL_ZERO);
  expect(differences, "the colour blend equation", integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
  expect(differences, "the alpha blend equation", integer(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD);
  return differences;
}

std::vector<std::string> takeGlErrors() {
  std::vector<std::string> errors;
  // A context that is lost keeps reporting; a bounded loop cannot hang on it.
  for (int i = 0; i < 16; ++i) {
    // Each call returns and clears one flag, so several pending errors take several calls.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    errors.emplace_back(errorName(error));
  }
  return errors;
}

}  // namespace fx::host
