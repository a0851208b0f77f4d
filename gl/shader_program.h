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

  GLuint program_ = 0;
  std::string label_;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms_;
};

}  // namespace fx
