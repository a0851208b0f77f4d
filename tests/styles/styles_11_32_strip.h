#pragma once

// A straight strip of border drawn by the real style program with hand-set attributes: u and the
// corner distance run along x, the band coordinate b runs down the rows (b = bTop at the top edge,
// bBottom at the bottom edge). Knowing u and b at every pixel centre lets tests compare pixels with
// values computed on the CPU. The program is built once per test suite on the shared EGL context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "styles/style_shader_sources.h"

namespace fx::test {

constexpr int kW = 256;
constexpr int kH = 64;

// A point along the strip where u and the corner distance take given values; both are linear
// between consecutive stops, as the rasteriser interpolates them.
struct Stop {
  float x;
  float u;
  float cd;
};

struct Scene {
  int style = 32;
  float time = 0.0f;
  float dir = 1.0f;
  float thickness = 16.0f;
  float pathLength = 1200.0f;
  float rnd = 0.3f;
  float bTop = -1.5f;
  float bBottom = 2.5f;
  float halfEdge = 400.0f;
  // By default a straight stretch of edge 200 pixels from its corner, away from the path's seam.
  std::vector<Stop> stops = {{0.0f, 0.0f, 200.0f}, {float(kW), 1024.0f, 200.0f}};
  std::array<float, 3> colorA = {0.9f, 0.25f, 0.1f};
  std::array<float, 3> colorB = {0.2f, 0.6f, 1.0f};
  int rainbow = 0;
};

// What the program wrote: emitted light (oCol, rgba) and occlusion (oOcc.a), rows top-down.
struct Frame {
  std::vector<float> light;
  std::vector<float> occlusion;
  float r(int x, int y) const { return light[(size_t(y) * kW + size_t(x)) * 4]; }
  float channel(int x, int y, int c) const { return light[(size_t(y) * kW + size_t(x)) * 4 + size_t(c)]; }
  float occ(int x, int y) const { return occlusion[size_t(y) * kW + size_t(x)]; }
};

inline float maxDifference(const Frame& a, const Frame& b) {
  float worst = 0.0f;
  for (size_t i = 0; i < a.light.size(); ++i) worst = std::max(worst, std::fabs(a.light[i] - b.light[i]));
  for (size_t i = 0; i < a.occlusion.size(); ++i) {
    worst = std::max(worst, std::fabs(a.occlusion[i] - b.occlusion[i]));
  }
  return worst;
}

class StyleStripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fx::host::EglContext& context = fx::host::sharedContext();
    if (!context.valid()) return;
    program_ = buildProgram();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenTextures(1, &sliceData_);
    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kW, kH, 0, GL_RGBA, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    framebufferComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  static void TearDownTestSuite() {
    if (program_ != 0) glDeleteProgram(program_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &target_);
    glDeleteTextures(1, &sliceData_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    program_ = 0;
  }

  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_NE(program_, 0u) << buildLog_;
    ASSERT_TRUE(framebufferComplete_);
  }

  static GLuint buildProgram() {
    auto compile = [](GLenum stage, const std::string& source) {
      GLuint shader = glCreateShader(stage);
      const char* text = source.c_str();
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      GLint ok = GL_FALSE;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
      if (ok != GL_TRUE) {
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        buildLog_ += log;
      }
      return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, fx::kBorderVertexGlsl);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fx::styleFragmentSource());
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      char log[4096] = {};
      glGetProgramInfoLog(program, sizeof(log), nullptr, log);
      buildLog_ += log;
      glDeleteProgram(program);
      return 0;
    }
    return program;
  }

  static void uploadMesh(const Scene& s) {
    // Nine floats per vertex: position, u, v, normal, corner distance, half edge, slice.
    std::vector<float> data;
    auto vertex = [&](const Stop& stop, float y, float b) {
      const float values[9] = {stop.x, y, stop.u, -b * s.thickness, 0.0f, -1.0f, stop.cd, s.halfEdge, 0.0f};
      data.insert(data.end(), values, values + 9);
    };
    for (size_t i = 0; i + 1 < s.stops.size(); ++i) {
      const Stop& a = s.stops[i];
      const Stop& c = s.stops[i + 1];
      vertex(a, 0.0f, s.bTop);
      vertex(c, 0.0f, s.bTop);
      vertex(a, float(kH), s.bBottom);
      vertex(c, 0.0f, s.bTop);
      vertex(c, float(kH), s.bBottom);
      vertex(a, float(kH), s.bBottom);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    const GLint sizes[7] = {2, 1, 1, 2, 1, 1, 1};
    size_t offset = 0;
    for (GLuint location = 0; location < 7; ++location) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, sizes[location], GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += size_t(sizes[location]);
    }
    vertexCount_ = GLsizei(data.size() / 9);
  }

  static void setUniforms(const Scene& s) {
    auto at = [](const char* name) { return glGetUniformLocation(program_, name); };
    glUniform2f(at("uRes"), float(kW), float(kH));
    glUniform1i(at("uStyle"), s.style);
    glUniform1f(at("uTime"), s.time);
    glUniform1f(at("uDir"), s.dir);
    glUniform1f(at("uT"), s.thickness);
    glUniform1f(at("uEdge0"), 0.0f);
    glUniform1f(at("uGlow"), 1.0f);
    glUniform1f(at("uDetail"), 1.0f);
    glUniform1f(at("uBright"), 1.0f);
    glUniform3fv(at("uA"), 1, s.colorA.data());
    glUniform3fv(at("uB"), 1, s.colorB.data());
    glUniform1i(at("uRainbow"), s.rainbow);
    glUniform1f(at("uOpacity"), 1.0f);
    glUniform1i(at("uSliceData"), 0);
    // Envelope 1, whole path drawn, extents far beyond the strip so that no end fade applies.
    const float slice[8] = {s.pathLength, 1.0f, s.rnd, 1.0f, 1e6f, 1e6f, 0.0f, 0.0f};
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sliceData_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 2, 0, GL_RGBA, GL_FLOAT, slice);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  static std::vector<float> readTopDown() {
    std::vector<float> bottomUp(size_t(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_FLOAT, bottomUp.data());
    std::vector<float> rows(bottomUp.size());
    const size_t stride = size_t(kW) * 4;
    for (int y = 0; y < kH; ++y) {
      std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(kH - 1 - y) * stride), stride,
                  rows.begin() + std::ptrdiff_t(size_t(y) * stride));
    }
    return rows;
  }

  // Two passes into a float target: the light unblended, then the occlusion alone, read as how
  // much of a white background survives the dual-source blend factor (1 - oOcc.a).
  static Frame render(const Scene& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kW, kH);
    glUseProgram(program_);
    uploadMesh(s);
    setUniforms(s);
    Frame frame;
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    frame.light = readTopDown();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC1_ALPHA, GL_ZERO, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    std::vector<float> kept = readTopDown();
    glDisable(GL_BLEND);
    frame.occlusion.resize(size_t(kW) * kH);
    for (size_t i = 0; i < frame.occlusion.size(); ++i) frame.occlusion[i] = 1.0f - kept[i * 4];
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return frame;
  }

  // Band coordinate and u at the centre of a pixel, for a scene with a single segment.
  static float bAt(const Scene& s, int y) { return s.bTop + (s.bBottom - s.bTop) * (float(y) + 0.5f) / kH; }
  static float uAt(const Scene& s, int x) {
    const Stop& a = s.stops.front();
    const Stop& c = s.stops.back();
    return a.u + (c.u - a.u) * (float(x) + 0.5f - a.x) / (c.x - a.x);
  }
  // The shader's anti-aliasing width: 0.75 times the change of b from one row to the next.
  static float aaOf(const Scene& s) { return 0.75f * (s.bBottom - s.bTop) / kH; }

  static inline GLuint program_ = 0;
  static inline GLuint vao_ = 0;
  static inline GLuint vbo_ = 0;
  static inline GLuint sliceData_ = 0;
  static inline GLuint target_ = 0;
  static inline GLuint fbo_ = 0;
  static inline GLsizei vertexCount_ = 0;
  static inline bool framebufferComplete_ = false;
  static inline std::string buildLog_;
};

}  // namespace fx::test
