#pragma once

#include <GL/glew.h>

namespace fx {

class FxPlugin;
class ShaderProgram;

// Vertex stage of the full-screen triangle: no attributes, three vertices from gl_VertexID that
// cover the viewport. Gives vUV (0..1, y up) and vPix (pixels, y down) from the uniform uRes.
extern const char* const kFullScreenVertexSource;

// Fragment stage that copies the input texture uIn, read at vUV scaled by uMaxUV (the used part of
// a texture larger than its picture), to the output. Pairs with kFullScreenVertexSource.
extern const char* const kCopyFragmentSource;

// Draws the full-screen triangle with `program`, which must be in use; uRes is the instance's
// output size.
void drawFullScreenTriangle(ShaderProgram& program, const FxPlugin& instance);

// Leaves no 2D texture on `unit`; unit 0 is active afterwards.
void unbindTextureUnit(GLuint unit);

}  // namespace fx
