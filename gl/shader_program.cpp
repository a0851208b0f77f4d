/*
 * Compiles and links shader pairs by two routes that both end in program_. build waits for the
 * statuses and logs failures, while startBuild parks its objects in the pending fields until
 * pollBuild or finishBuild reads the link status and promotes or deletes them. Both routes begin
 * with release, so a failed rebuild leaves no older program behind. Uniform lookups go through a
 * cache that release empties, because locations belong to one link.
 */
#include "gl/shader_program.h"

#include <vector>

#include "gl/gl_extensions.h"
#include "platform/logging.h"

namespace fx {
namespace {

// Size of the log buffers, terminator included; a longer driver log is cut to fit.
constexpr GLsizei kInfoLogBytes = 4096;

}  // namespace

// Returns 0 after logging a failure, with the shader object already deleted; on success the caller
// owns the shader.
GLuint ShaderProgram::compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  std::vector<char> log(kInfoLogBytes, '\0');
  glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, log.data());
  logMessage("KORVA shader '%s' (%s) compile failed: %s", label_.c_str(), stage == GL_VERTEX_SHADER ? "vs" : "fs",
             log.data());
  glDeleteShader(shader);
  return 0;
}

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource, const char* label) {
  release();
  // Set before compiling, because compile puts label_ into its messages.
  label_ = label != nullptr ? label : "";
  // Both stages are compiled even when the first fails, so one build reports every broken stage.
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource != nullptr ? vertexSource : "");
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource != nullptr ? fragmentSource : "");
  bool linked = false;
  if (vertex != 0 && fragment != 0) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
      // GL keeps a deleted shader alive while it is attached, so detaching here lets the deletes
      // below free both at once. On a failed link, deleting the program detaches them instead.
      glDetachShader(program, vertex);
      glDetachShader(program, fragment);
      program_ = program;
      linked = true;
    } else {
      std::vector<char> log(kInfoLogBytes, '\0');
      glGetProgramInfoLog(program, kInfoLogBytes, nullptr, log.data());
      logMessage("KORVA program '%s' link failed: %s", label_.c_str(), log.data());
      glDeleteProgram(program);
    }
  }
  if (vertex != 0) glDeleteShader(vertex);
  if (fragment != 0) glDeleteShader(fragment);
  return linked;
}

// Also abandons a build that startBuild left pending. Every id goes back to 0, so a second call
// deletes nothing.
void ShaderProgram::release() {
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
  deletePending();
  uniforms_.clear();
}

// Asks the current context, so one must be current on the calling thread.
bool ShaderProgram::parallelCompileSupported() {
  return hasGlExtension("GL_KHR_parallel_shader_compile") || hasGlExtension("GL_ARB_parallel_shader_compile");
}

void ShaderProgram::startBuild(const char* vertexSource, const char* fragmentSource, const char* label) {
  release();
  label_ = label != nullptr ? label : "";
  const char* sources[2] = {vertexSource != nullptr ? vertexSource : "", fragmentSource != nullptr ? fragmentSource : ""};
  pendingVertex_ = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(pendingVertex_, 1, &sources[0], nullptr);
  glCompileShader(pendingVertex_);
  pendingFragment_ = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(pendingFragment_, 1, &sources[1], nullptr);
  glCompileShader(pendingFragment_);
  // Linking straight away lets the driver queue the link behind the compiles; a stage that fails
  // makes the link fail, and the stage's own log says why.
  pendingProgram_ = glCreateProgram();
  glAttachShader(pendingProgram_, pendingVertex_);
  glAttachShader(pendingProgram_, pendingFragment_);
  glLinkProgram(pendingProgram_);
}

ShaderProgram::BuildState ShaderProgram::pollBuild(std::string* failure) {
  // With nothing pending the answer rests on program_: polls after success keep giving kReady,
  // while a poll after kFailed gives kNone.
  if (pendingProgram_ == 0) return program_ != 0 ? BuildState::kReady : BuildState::kNone;
  GLint done = GL_FALSE;
  // The KHR and ARB extensions use the same value for this token, so one query serves both.
  glGetProgramiv(pendingProgram_, GL_COMPLETION_STATUS_KHR, &done);
  if (done != GL_TRUE) return BuildState::kPending;
  return finishBuild(failure);
}

ShaderProgram::BuildState ShaderProgram::finishBuild(std::string* failure) {
  if (pendingProgram_ == 0) return program_ != 0 ? BuildState::kReady : BuildState::kNone;
  GLint linked = GL_FALSE;
  glGetProgramiv(pendingProgram_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    // Taken before deletePending, which destroys the shaders and the program whose logs are read.
    if (failure != nullptr) *failure = pendingFailure();
    deletePending();
    return BuildState::kFailed;
  }
  glDetachShader(pendingProgram_, pendingVertex_);
  glDetachShader(pendingProgram_, pendingFragment_);
  program_ = pendingProgram_;
  // Cleared first so that deletePending frees only the two shaders and not the program just
  // promoted.
  pendingProgram_ = 0;
  deletePending();
  return BuildState::kReady;
}

std::string ShaderProgram::pendingFailure() const {
  // The link is complete, so are the compiles it waited for: their statuses no longer wait.
  std::vector<char> log(kInfoLogBytes, '\0');
  // The vertex stage comes first, so when both stages failed only its log is returned. The link
  // log is used only if both compiled.
  const GLuint stages[2] = {pendingVertex_, pendingFragment_};
  for (GLuint shader : stages) {
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) continue;
    glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, log.data());
    return std::string(shader == pendingVertex_ ? "vs: " : "fs: ") + log.data();
  }
  glGetProgramInfoLog(pendingProgram_, kInfoLogBytes, nullptr, log.data());
  return std::string("link: ") + log.data();
}

void ShaderProgram::deletePending() {
  if (pendingProgram_ != 0) glDeleteProgram(pendingProgram_);
  if (pendingVertex_ != 0) glDeleteShader(pendingVertex_);
  if (pendingFragment_ != 0) glDeleteShader(pendingFragment_);
  pendingProgram_ = 0;
  pendingVertex_ = 0;
  pendingFragment_ = 0;
}

GLint ShaderProgram::uniformLocation(std::string_view name) {
  if (program_ == 0) return -1;
  const auto found = uniforms_.find(name);
  if (found != uniforms_.end()) return found->second;
  // Reached only on the first lookup of a name: hits are found by string_view without building a
  // string, and GL needs the terminated copy.
  const std::string key(name);
  const GLint location = glGetUniformLocation(program_, key.c_str());
  uniforms_.emplace(key, location);
  return location;
}

void ShaderProgram::bindTexture(std::string_view uniformName, GLuint unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLint location = uniformLocation(uniformName);
  // A sampler uniform holds the unit's index, so unit 3 is stored as 3 while glActiveTexture takes
  // GL_TEXTURE0 + 3.
  if (location >= 0) glUniform1i(location, static_cast<GLint>(unit));
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace fx
