#pragma once

#include <string>

namespace fx {

// The vertex stage of the border mesh: the #version line, one attribute declaration per field of
// the border vertex format at its location, then the stage's main text. Assembled once.
const std::string& borderVertexSource();

// The fragment stage that copies the input for "Over Input": the texture uIn sampled at vUV scaled
// by uMaxUV (the part of the texture the input fills), drawn with the full-screen triangle.
extern const char* const kCopyFragmentSource;

}  // namespace fx
