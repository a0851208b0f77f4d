#include "tests/render/compile_driver.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace fx::test {
namespace {

CompileDriver* gDriver = nullptr;

// A style program's fragment stage defines the style's index; a specialised one also fixes the
// rainbow colours (and the draw-in and the seam blend).
CompileDriver::Kind kindOfText(const std::string& text) {
  if (text.find("#define STYLE_INDEX") == std::string::npos) return CompileDriver::Kind::kOther;
  return text.find("#define RAINBOW") == std::string::npos ? CompileDriver::Kind::kGeneral
                                                          : CompileDriver::Kind::kSpecialised;
}

}  // namespace

CompileDriver::CompileDriver(int framesPending) : framesPending_(framesPending) {
  assert(gDriver == nullptr);
  gDriver = this;
  realShaderSource_ = __glewShaderSource;
  realAttachShader_ = __glewAttachShader;
  realLinkProgram_ = __glewLinkProgram;
  realGetProgramiv_ = __glewGetProgramiv;
  realUseProgram_ = __glewUseProgram;
  realBindVertexArray_ = __glewBindVertexArray;
  __glewShaderSource = &CompileDriver::shaderSource;
  __glewAttachShader = &CompileDriver::attachShader;
  __glewLinkProgram = &CompileDriver::linkProgram;
  __glewGetProgramiv = &CompileDriver::getProgramiv;
  __glewUseProgram = &CompileDriver::useProgram;
  __glewBindVertexArray = &CompileDriver::bindVertexArray;
}

CompileDriver::~CompileDriver() {
  __glewShaderSource = realShaderSource_;
  __glewAttachShader = realAttachShader_;
  __glewLinkProgram = realLinkProgram_;
  __glewGetProgramiv = realGetProgramiv_;
  __glewUseProgram = realUseProgram_;
  __glewBindVertexArray = realBindVertexArray_;
  gDriver = nullptr;
}

void CompileDriver::nextFrame() { ++frame_; }

int CompileDriver::linksInFrame(int frame) const {
  return static_cast<int>(std::count_if(links_.begin(), links_.end(), [frame](const Link& l) { return l.frame == frame; }));
}

CompileDriver::Kind CompileDriver::kindOf(GLuint program) const {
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
    if (link->program == program) return frame >= link->frame + framesPending_;
  }
  return true;
}

void GLAPIENTRY CompileDriver::shaderSource(GLuint shader, GLsizei count, const GLchar* const* text,
                                            const GLint* lengths) {
  std::string joined;
  for (GLsizei i = 0; i < count; ++i) {
    joined += lengths != nullptr && lengths[i] >= 0 ? std::string(text[i], static_cast<size_t>(lengths[i]))
                                                    : std::string(text[i]);
  }
  gDriver->shaderKinds_[shader] = kindOfText(joined);
  gDriver->realShaderSource_(shader, count, text, lengths);
}

void GLAPIENTRY CompileDriver::attachShader(GLuint program, GLuint shader) {
  const auto found = gDriver->shaderKinds_.find(shader);
  if (found != gDriver->shaderKinds_.end() && found->second != Kind::kOther) gDriver->attached_[program] = found->second;
  gDriver->realAttachShader_(program, shader);
}

void GLAPIENTRY CompileDriver::linkProgram(GLuint program) {
  const auto found = gDriver->attached_.find(program);
  if (found != gDriver->attached_.end()) {
    gDriver->links_.push_back({program, found->second, gDriver->frame_});
    gDriver->attached_.erase(found);
  }
  gDriver->realLinkProgram_(program);
}

void GLAPIENTRY CompileDriver::getProgramiv(GLuint program, GLenum name, GLint* value) {
  if (name == GL_COMPLETION_STATUS_KHR && !gDriver->completeBy(program, gDriver->frame_)) {
    *value = GL_FALSE;
    return;
  }
  gDriver->realGetProgramiv_(program, name, value);
}

void GLAPIENTRY CompileDriver::useProgram(GLuint program) {
  gDriver->current_ = program;
  gDriver->realUseProgram_(program);
}

void GLAPIENTRY CompileDriver::bindVertexArray(GLuint vertexArray) {
  if (vertexArray != 0 && gDriver->current_ != 0) gDriver->drew_[gDriver->frame_].insert(gDriver->current_);
  gDriver->realBindVertexArray_(vertexArray);
}

}  // namespace fx::test
