#pragma once

// The host side of the renderer benchmarks: one renderer instance in a host's effect slot at
// 1920 x 1080 unless a size is given (the renderer is linked in, so a benchmark can choose which
// programs it may build), and the host's own plain copy of its input into its output.
#include <GL/glew.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ffgl/ffgl_types.h"
#include "gl/shader_program.h"
#include "host/textures.h"
#include "render/rimflare.h"
#include "render/style_programs.h"

namespace bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// An output (and input) size of a benchmark run.
struct FrameSize {
  int width = kWidth;
  int height = kHeight;
};

// The value of an argument `name`=value (`name` with its "="), or null for any other argument.
inline const char* argumentValue(const char* argument, const char* name) {
  return std::strncmp(argument, name, std::strlen(name)) == 0 ? argument + std::strlen(name) : nullptr;
}

// Reads an argument --size=<width>x<height> (e.g. --size=3840x2160) into *size; false for any
// other argument. A malformed size stops the program.
inline bool takeSizeArgument(const char* argument, FrameSize* size) {
  const char* const value = argumentValue(argument, "--size=");
  if (value == nullptr) return false;
  char rest = 0;
  if (std::sscanf(value, "%dx%d%c", &size->width, &size->height, &rest) != 2 ||
      size->width < 16 || size->height < 16 || size->width > 16384 || size->height > 16384) {
    std::fprintf(stderr, "bad %s: --size=<width>x<height>, e.g. --size=3840x2160\n", argument);
    std::exit(2);
  }
  return true;
}

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the whole process, every thread included: on a software rasteriser that is the
// GPU's work, and unlike wall time it hardly changes when other programs load the machine.
inline double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Wall and CPU time of one finished piece of GPU work.
struct Timing {
  double wall = 0.0;
  double cpu = 0.0;
};

template <typename Work>
Timing timed(Work&& work) {
  const double cpu = processCpuSeconds();
  const auto start = Clock::now();
  work();
  glFinish();
  return {secondsSince(start), processCpuSeconds() - cpu};
}

// What a host draws to copy its input into its output.
inline const char* const kHostCopyVertex = R"glsl(#version 410 core
out vec2 vUV;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUV = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)glsl";
inline const char* const kHostCopyFragment = R"glsl(#version 410 core
uniform sampler2D uInput;
in vec2 vUV;
out vec4 color;
void main() { color = texture(uInput, vUV); }
)glsl";

// One renderer instance in a host's effect slot.
class Slot {
 public:
  explicit Slot(bool perStylePrograms, FrameSize size = {}) : size_(size) {
    fx::StylePrograms::allowPerStylePrograms(perStylePrograms);
    const fx::RimflareParams& p = plugin_.params();
    set(p.output, 0.0f);
    set(p.layout, 2.0f);
    set(p.columns, 3.0f);
    set(p.rows, 3.0f);
    const fx::ffgl::FFGLViewportStruct viewport{0, 0, width(), height()};
    ready_ = plugin_.initGl(&viewport) == fx::ffgl::FF_SUCCESS;
    fx::StylePrograms::allowPerStylePrograms(true);
  }
  ~Slot() { plugin_.deInitGl(); }

  bool ready() const { return ready_; }
  fx::Rimflare& plugin() { return plugin_; }
  void set(int index, float value) { plugin_.setFloatParameter(static_cast<fx::ffgl::FFUInt32>(index), value); }
  void frame(const fx::host::InputTexture& input, const fx::host::RenderTarget& target) {
    fx::ffgl::FFGLTextureStruct record{width(), height(), width(), height(), input.texture()};
    fx::ffgl::FFGLTextureStruct* inputs[] = {&record};
    const fx::ffgl::ProcessOpenGLStruct call{1, inputs, target.fbo()};
    plugin_.processOpenGl(&call);
  }

 private:
  fx::ffgl::FFUInt32 width() const { return static_cast<fx::ffgl::FFUInt32>(size_.width); }
  fx::ffgl::FFUInt32 height() const { return static_cast<fx::ffgl::FFUInt32>(size_.height); }

  FrameSize size_;
  fx::Rimflare plugin_;
  bool ready_ = false;
};

// The host's output, its input picture and two copies of the one into the other: the plain copy a
// host pays (GL_NEAREST sampling, RGBA8 into RGBA8) and the older yardstick (GL_LINEAR sampling).
class Host {
 public:
  explicit Host(int width = kWidth, int height = kHeight) : target_(width, height) {
    std::vector<std::uint8_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    input_ = std::make_unique<fx::host::InputTexture>(width, height, picture);
    ready_ = copyProgram_.build(kHostCopyVertex, kHostCopyFragment, "host-copy");
    glGenVertexArrays(1, &emptyVao_);
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  ~Host() {
    glDeleteSamplers(1, &nearest_);
    glDeleteVertexArrays(1, &emptyVao_);
  }

  bool ready() const { return ready_; }
  const fx::host::RenderTarget& target() const { return target_; }
  const fx::host::InputTexture& input() const { return *input_; }

  // The older yardstick: the input copied with its own GL_LINEAR sampling, timed straight after
  // whatever ran before it, finished.
  Timing timedCopy() {
    return timed([&] { copy(false); });
  }

  // The plain copy a host pays for its input, finished: sampled with GL_NEAREST, and timed after an
  // untimed copy and a glFinish, so that it carries neither the previous work's tail nor the
  // driver's threads waking up.
  Timing timedPlainCopy() {
    copy(true);
    glFinish();
    return timed([&] { copy(true); });
  }

  // One frame of the slot into the output, finished; the GPU is idle when it starts.
  Timing timedFrame(Slot& slot) {
    glFinish();
    return timed([&] {
      target_.bind();
      slot.frame(*input_, target_);
    });
  }

 private:
  void copy(bool nearest) {
    target_.bind();
    glUseProgram(copyProgram_.program());
    copyProgram_.bindTexture("uInput", 0, input_->texture());
    if (nearest) glBindSampler(0, nearest_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  fx::host::RenderTarget target_;
  std::unique_ptr<fx::host::InputTexture> input_;
  fx::ShaderProgram copyProgram_;
  GLuint emptyVao_ = 0;
  GLuint nearest_ = 0;
  bool ready_ = false;
};

}  // namespace bench
