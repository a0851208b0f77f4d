#pragma once

#include <GL/glew.h>

namespace fx {

class FxPlugin;
class ShaderProgram;

// Vertex stage of the full-screen triangle: no attributes, three vertices from gl_VertexID that
// cover the viewport. Gives vUV (0..1, y up) and vPix (pixels, y down) from the uniform uRes.
extern const char* const kFullScreenVertexSource;

// Draws the full-screen triangle with `program`, which must be in use; uRes is the instance's
// output size.
void drawFullScreenTriangle(ShaderProgram& program, const FxPlugin& instance);
// The same for an output of width x height, drawn with the instance's empty vertex array.
void drawFullScreenTriangle(ShaderProgram& program, int width, int height, GLuint emptyVao);

// Leaves no 2D texture on `unit`; unit 0 is active afterwards.
void unbindTextureUnit(GLuint unit);

}  // namespace fx
