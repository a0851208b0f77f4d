#pragma once

#include <GL/glew.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace fx {

// One GL program built from a vertex and a fragment source. Failures are logged with the program's
// label and leave no program. Uniform locations are cached by name, so that frames after the first
// make no glGetUniformLocation call and no allocation.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  // No GL call here: GL objects are released only through release(), on the GL thread.
  ~ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool build(const char* vertexSource, const char* fragmentSource, const char* label);
  void release();

  // Where the driver offers GL_KHR_parallel_shader_compile or GL_ARB_parallel_shader_compile, a
  // program can be compiled and linked on the driver's own threads: startBuild issues the compile
  // and link calls without reading any status (reading one would wait for the result), and
  // pollBuild asks once whether the driver has finished. Only then are the statuses read; a
  // finished program becomes this object's program, with an empty uniform cache.
  enum class BuildState { kNone, kPending, kReady, kFailed };
  static bool parallelCompileSupported();
  void startBuild(const char* vertexSource, const char* fragmentSource, const char* label);
  // kPending while the driver works; on kFailed, *failure (when given) holds the stage that failed
  // ("vs", "fs" or "link") and the driver's log, and nothing is logged here.
  BuildState pollBuild(std::string* failure = nullptr);
  // The same without asking whether the driver is done: waits for the build to finish. Works on any
  // driver, with or without background compiles.
  BuildState finishBuild(std::string* failure = nullptr);

  // -1 without a program; otherwise the location, cached (-1 included) until the next build.
  GLint uniformLocation(std::string_view name);
  // Binds `texture` to `unit` and points the sampler uniform at it when the program has one;
  // unit 0 is active again afterwards. The program must be in use.
  void bindTexture(std::string_view uniformName, GLuint unit, GLuint texture);

  GLuint program() const { return program_; }
  const std::string& label() const { return label_; }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  GLuint compile(GLenum stage, const char* source);
  void deletePending();
  std::string pendingFailure() const;

  GLuint program_ = 0;
  // The objects of a build started with startBuild and not yet finished; all 0 otherwise.
  GLuint pendingVertex_ = 0;
  GLuint pendingFragment_ = 0;
  GLuint pendingProgram_ = 0;
  std::string label_;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms_;
};

}  // namespace fx
