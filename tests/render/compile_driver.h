#pragma once

// The driver under the plugin, seen and steered from the host's side of the process. The plugin
// library reaches GL through the entry points of the GL loader it shares with this process (GLEW:
// the library links the same shared libGLEW), so the few entry points replaced here are the ones
// the real library, loaded with dlopen and driven through plugMain, calls. While a CompileDriver
// lives:
//  - every program linked is recorded with the frame it was linked in, and whether it is a style's
//    general program, a specialised one, the glow program or another (the copy, the all-styles
//    program);
//  - with `framesPending` above 0 it stands in for a driver that compiles in the background: a
//    style program reports its build complete (GL_COMPLETION_STATUS_KHR) only from the
//    `framesPending`-th frame after the one that linked it on (other programs at once; llvmpipe
//    itself finishes every build inside the call);
//  - the programs that draw (current when a vertex array is bound to draw) are recorded frame by
//    frame.
// The host counts frames, or any calls it makes, with nextFrame(). Linux only: on Windows the library carries its own GLEW.

#include <GL/glew.h>

#include <map>
#include <set>
#include <vector>

namespace fx::test {

class CompileDriver {
 public:
  enum class Kind { kOther, kGeneral, kSpecialised, kGlow };
  struct Link {
    GLuint program = 0;
    Kind kind = Kind::kOther;
    int frame = 0;
  };

  explicit CompileDriver(int framesPending);
  ~CompileDriver();
  CompileDriver(const CompileDriver&) = delete;
  CompileDriver& operator=(const CompileDriver&) = delete;

  // The frame just drawn is over; what follows belongs to the next one.
  void nextFrame();
  int frame() const { return frame_; }

  const std::vector<Link>& links() const { return links_; }
  // The links of `frame`, of any program.
  int linksInFrame(int frame) const;
  // kOther for every program but the style and glow programs linked while this driver stood in.
  Kind kindOf(GLuint program) const;
  // The programs that drew in `frame`.
  std::set<GLuint> drewInFrame(int frame) const;
  // Whether `program` has reported its build complete by `frame`: the first frame it may draw in.
  bool completeBy(GLuint program, int frame) const;

 private:
  void swapEntryPoints();
  static void GLAPIENTRY shaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* lengths);
  static void GLAPIENTRY attachShader(GLuint program, GLuint shader);
  static void GLAPIENTRY linkProgram(GLuint program);
  static void GLAPIENTRY getProgramiv(GLuint program, GLenum name, GLint* value);
  static void GLAPIENTRY useProgram(GLuint program);
  static void GLAPIENTRY bindVertexArray(GLuint vertexArray);

  int framesPending_ = 0;
  int frame_ = 0;
  std::map<GLuint, Kind> shaderKinds_;
  std::map<GLuint, Kind> attached_;
  std::vector<Link> links_;
  GLuint current_ = 0;
  std::map<int, std::set<GLuint>> drew_;

  // The stand-ins until the constructor swaps them with GLEW's entry points, then the real ones.
  PFNGLSHADERSOURCEPROC shaderSource_ = &CompileDriver::shaderSource;
  PFNGLATTACHSHADERPROC attachShader_ = &CompileDriver::attachShader;
  PFNGLLINKPROGRAMPROC linkProgram_ = &CompileDriver::linkProgram;
  PFNGLGETPROGRAMIVPROC getProgramiv_ = &CompileDriver::getProgramiv;
  PFNGLUSEPROGRAMPROC useProgram_ = &CompileDriver::useProgram;
  PFNGLBINDVERTEXARRAYPROC bindVertexArray_ = &CompileDriver::bindVertexArray;
};

}  // namespace fx::test
