/*
 * Puts static functions in place of six GLEW entry points; each notes what passes through and
 * forwards to the real one, except a completion query answered early. A program's kind travels
 * from source text to shader, from shader to program at attach, and into the link record at link
 * time. The queries then read those records by frame. GLEW has to be initialised before
 * construction, since the pointers swapped out are the ones forwarded to.
 */
#include "tests/render/compile_driver.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace fx::test {
namespace {

CompileDriver* gDriver = nullptr;

// A style program's fragment stage defines the style's index; a specialised one also fixes the
// rainbow colours (and the draw-in and the seam blend). The glow program's says what it is.
CompileDriver::Kind kindOfText(const std::string& text) {
  if (text.find("#define GLOW_PROGRAM") != std::string::npos) return CompileDriver::Kind::kGlow;
  if (text.find("#define STYLE_INDEX") == std::string::npos) return CompileDriver::Kind::kOther;
  return text.find("#define RAINBOW") == std::string::npos ? CompileDriver::Kind::kGeneral
                                                          : CompileDriver::Kind::kSpecialised;
}

}  // namespace

CompileDriver::CompileDriver(int framesPending) : framesPending_(framesPending) {
  assert(gDriver == nullptr);
  gDriver = this;
  swapEntryPoints();
}

CompileDriver::~CompileDriver() {
  swapEntryPoints();
  gDriver = nullptr;
}

// The stand-ins go in and the real entry points come out, or back.
void CompileDriver::swapEntryPoints() {
  std::swap(__glewShaderSource, shaderSource_);
  std::swap(__glewAttachShader, attachShader_);
  std::swap(__glewLinkProgram, linkProgram_);
  std::swap(__glewGetProgramiv, getProgramiv_);
  std::swap(__glewUseProgram, useProgram_);
  std::swap(__glewBindVertexArray, bindVertexArray_);
}

void CompileDriver::nextFrame() { ++frame_; }

int CompileDriver::linksInFrame(int frame) const {
  return static_cast<int>(std::count_if(links_.begin(), links_.end(), [frame](const Link& l) { return l.frame == frame; }));
}

CompileDriver::Kind CompileDriver::kindOf(GLuint program) const {
  // Newest link first: a program linked again, or a reused name, answers with its latest record.
  for (auto link = links_.rbegin(); link != links_.rend(); ++link) {
    if (link->program == program) return link->kind;
  }
  return Kind::kOther;
}

std::set<GLuint> CompileDriver::drewInFrame(int frame) const {
  const auto found = drew_.find(frame);
  return found == drew_.end() ? std::set<GLuint>() : found->second;
}

bool CompileDriver::completeBy(GLuint program, int frame) const {
  for (auto link = links_.rbegin(); link != links_.rend(); ++link) {
    // With framesPending_ 2 and a link in frame 5, frames 5 and 6 give false and frame 7 gives
    // true; with 0 it is true in frame 5 already.
    if (link->program == program) return link->kind == Kind::kOther || frame >= link->frame + framesPending_;
  }
  return true;
}

void GLAPIENTRY CompileDriver::shaderSource(GLuint shader, GLsizei count, const GLchar* const* text,
                                            const GLint* lengths) {
  std::string joined;
  for (GLsizei i = 0; i < count; ++i) {
    // As in GL, null lengths or a negative entry mean the string ends at its null character.
    joined += lengths != nullptr && lengths[i] >= 0 ? std::string(text[i], static_cast<size_t>(lengths[i]))
                                                    : std::string(text[i]);
  }
  gDriver->shaderKinds_[shader] = kindOfText(joined);
  gDriver->shaderSource_(shader, count, text, lengths);
}

void GLAPIENTRY CompileDriver::attachShader(GLuint program, GLuint shader) {
  const auto found = gDriver->shaderKinds_.find(shader);
  // Shaders of kind kOther are skipped, so a vertex shader attached after the fragment shader
  // doesn't overwrite the program's kind.
  if (found != gDriver->shaderKinds_.end() && found->second != Kind::kOther) gDriver->attached_[program] = found->second;
  gDriver->attachShader_(program, shader);
}

void GLAPIENTRY CompileDriver::linkProgram(GLuint program) {
  const auto found = gDriver->attached_.find(program);
  Kind kind = Kind::kOther;
  if (found != gDriver->attached_.end()) {
    kind = found->second;
    // The kind is used up by the link: linking again without attaching again records kOther.
    gDriver->attached_.erase(found);
  }
  gDriver->links_.push_back({program, kind, gDriver->frame_});
  gDriver->linkProgram_(program);
}

void GLAPIENTRY CompileDriver::getProgramiv(GLuint program, GLenum name, GLint* value) {
  if (name == GL_COMPLETION_STATUS_KHR && !gDriver->completeBy(program, gDriver->frame_)) {
    *value = GL_FALSE;
    return;
  }
  gDriver->getProgramiv_(program, name, value);
}

void GLAPIENTRY CompileDriver::useProgram(GLuint program) {
  gDriver->current_ = program;
  gDriver->useProgram_(program);
}

void GLAPIENTRY CompileDriver::bindVertexArray(GLuint vertexArray) {
  // Binding 0 only unbinds, so it doesn't count as drawing. The program must be made current
  // before the bind to be recorded.
  if (vertexArray != 0 && gDriver->current_ != 0) gDriver->drew_[gDriver->frame_].insert(gDriver->current_);
  gDriver->bindVertexArray_(vertexArray);
}

}  // namespace fx::test
