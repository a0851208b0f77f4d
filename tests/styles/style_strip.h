#pragma once

// A straight strip of border drawn by the real style program with hand-set attributes: u and the
// corner distance run along x, the band coordinate b runs down the rows (b = bTop at the top edge,
// bBottom at the bottom edge), and every vertex carries the same normal. Knowing the attributes
// at every pixel centre lets tests compare pixels with values computed on the CPU
// (style_cpu_forms.h). The programs are built once per process on the shared EGL context, from the
// same texts and through the same helper as the plugin's: the all-styles program, and each style's
// general program (the style index a constant, the rest behind uniforms) and specialised programs
// on the first frame that asks for them.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "styles/style_table.h"
#include "render/program_texts.h"
#include "styles/style_shader_sources.h"
#include "tests/styles/style_cpu_forms.h"

namespace fx::test {

constexpr int kW = 256;
constexpr int kMaxRows = 128;

// A point along the strip where u and the corner distance take given values; both are linear
// between consecutive stops, as the rasteriser interpolates them.
struct Stop {
  float x;
  float u;
  float cd;
};

struct Scene {
  cpu::Uniforms uniforms;
  cpu::SliceData slice;
  int rows = 64;
  float bTop = -1.5f;
  float bBottom = 2.5f;
  float halfEdge = 400.0f;
  cpu::V2 normal{0.0f, -1.0f};
  // By default a straight stretch of edge 200 pixels from its corner, away from the path's seam.
  std::vector<Stop> stops = {{0.0f, 0.0f, 200.0f}, {float(kW), 1024.0f, 200.0f}};
};

// Which program draws: the all-styles program with uStyle set, the style's general program, or its
// specialised program for the scene's rainbow colours, draw-in and seam blend.
enum class Program { kAllStyles, kGeneral, kSpecialised };

// What the program wrote, rows top-down: oCol (rgba) unblended, and the occlusion oOcc.a.
struct Frame {
  int rows = 0;
  std::vector<float> light;
  std::vector<float> occlusion;
  float channel(int x, int y, int c) const { return light[(size_t(y) * kW + size_t(x)) * 4 + size_t(c)]; }
  float occ(int x, int y) const { return occlusion[size_t(y) * kW + size_t(x)]; }
};

// The varyings, window position and band-coordinate step of a pixel centre, for the CPU forms.
struct PixelInputs {
  cpu::Varyings varyings;
  cpu::V2 px;
  float fwidthB = 0.0f;
};

class StyleStrip {
 public:
  // The strip of the process, built on first use; null (with a reason) when GL is unavailable.
  static StyleStrip* get(std::string* error) {
    static StyleStrip* strip = nullptr;
    static std::string reason;
    if (strip == nullptr && reason.empty()) {
      fx::host::EglContext& context = fx::host::sharedContext();
      if (!context.valid()) {
        reason = context.error();
      } else {
        auto* built = new StyleStrip();
        if (built->ready_) {
          strip = built;
        } else {
          reason = "the style program or the strip's framebuffer could not be built";
          delete built;
        }
      }
    }
    if (error != nullptr) *error = reason;
    return strip;
  }

  // An empty frame when the style has no program of its own (or it failed to build, which the
  // helper logs).
  Frame render(const Scene& s, Program which = Program::kAllStyles) {
    fx::ShaderProgram* program = which == Program::kAllStyles ? &program_
                                 : which == Program::kGeneral ? generalProgram(s.uniforms.style)
                                                              : specialisedProgram(s.uniforms.style, variantOf(s));
    Frame frame;
    if (program == nullptr) return frame;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kW, s.rows);
    glUseProgram(program->program());
    uploadMesh(s);
    setUniforms(*program, s);
    frame.rows = s.rows;
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    frame.light = readTopDown(s.rows);
    // The occlusion alone: how much of a white background survives the dual-source blend factor
    // (1 - oOcc.a).
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC1_ALPHA, GL_ZERO, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    std::vector<float> kept = readTopDown(s.rows);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    frame.occlusion.resize(size_t(kW) * size_t(s.rows));
    for (size_t i = 0; i < frame.occlusion.size(); ++i) frame.occlusion[i] = 1.0f - kept[i * 4];
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return frame;
  }

  // The attributes at the centre of pixel (x, y), rows from the top.
  static PixelInputs inputsAt(const Scene& s, int x, int y) {
    PixelInputs in;
    const float px = float(x) + 0.5f;
    size_t i = 0;
    while (i + 2 < s.stops.size() && px > s.stops[i + 1].x) ++i;
    const Stop& a = s.stops[i];
    const Stop& c = s.stops[i + 1];
    const float along = (px - a.x) / (c.x - a.x);
    in.varyings.u = a.u + (c.u - a.u) * along;
    in.varyings.cd = a.cd + (c.cd - a.cd) * along;
    in.varyings.hl = s.halfEdge;
    in.varyings.N = s.normal;
    const float step = (s.bBottom - s.bTop) / float(s.rows);
    const float b = s.bTop + step * (float(y) + 0.5f);
    in.varyings.v = s.uniforms.edge0 - b * std::max(s.uniforms.T, 0.5f);
    in.px = {px, float(s.rows - 1 - y) + 0.5f};
    in.fwidthB = std::fabs(step);
    return in;
  }

 private:
  StyleStrip() {
    const std::string fragment = fx::styleFragmentSource();
    if (!program_.build(fx::borderVertexSource().c_str(), fragment.c_str(), "style strip")) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenTextures(1, &sliceData_);
    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kW, kMaxRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    ready_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void uploadMesh(const Scene& s) {
    // Nine floats per vertex: position, u, v, normal, corner distance, half edge, slice.
    const float T = std::max(s.uniforms.T, 0.5f);
    std::vector<float> data;
    auto vertex = [&](const Stop& stop, float y, float b) {
      const float values[9] = {stop.x,        y, stop.u, s.uniforms.edge0 - b * T, s.normal.x, s.normal.y,
                               stop.cd,       s.halfEdge, 0.0f};
      data.insert(data.end(), values, values + 9);
    };
    const float bottom = float(s.rows);
    for (size_t i = 0; i + 1 < s.stops.size(); ++i) {
      const Stop& a = s.stops[i];
      const Stop& c = s.stops[i + 1];
      vertex(a, 0.0f, s.bTop);
      vertex(c, 0.0f, s.bTop);
      vertex(a, bottom, s.bBottom);
      vertex(c, 0.0f, s.bTop);
      vertex(c, bottom, s.bBottom);
      vertex(a, bottom, s.bBottom);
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

  // The specialised program the renderer would draw the scene with: rainbow colours where the
  // scene has them, the draw-in where its slice draws in, the seam blend unless it draws outside
  // the seam windows.
  static fx::ProgramVariant variantOf(const Scene& s) {
    return {s.uniforms.rainbow == 1, s.slice.drawIn < 1.0f, s.uniforms.outsideSeams == 0};
  }

  fx::ShaderProgram* specialisedProgram(int style, fx::ProgramVariant variant) {
    if (style < 0 || style >= int(fx::kStyleCount)) return nullptr;
    return built(specialised_[size_t(style) * fx::kProgramVariants + fx::variantIndex(variant)],
                 [&] { return fx::singleStyleFragmentSource(style, variant); }, "style strip specialised");
  }

  fx::ShaderProgram* generalProgram(int style) {
    if (style < 0 || style >= int(fx::kStyleCount)) return nullptr;
    return built(general_[size_t(style)], [&] { return fx::singleStyleFragmentSource(style); }, "style strip general");
  }

  template <typename Text>
  static fx::ShaderProgram* built(fx::ShaderProgram& program, Text text, const char* label) {
    if (program.program() == 0) program.build(fx::borderVertexSource().c_str(), text().c_str(), label);
    return program.program() != 0 ? &program : nullptr;
  }

  // Every uniform is set on every program; one that a program lacks (uStyle in a style's own
  // programs, uRainbow and uOutsideSeams in a specialised one) is skipped by GL.
  void setUniforms(fx::ShaderProgram& program, const Scene& s) {
    const cpu::Uniforms& u = s.uniforms;
    auto at = [&program](const char* name) { return program.uniformLocation(name); };
    glUniform2f(at("uRes"), float(kW), float(s.rows));
    glUniform1i(at("uStyle"), u.style);
    glUniform1f(at("uTime"), u.time);
    glUniform1f(at("uDir"), u.dir);
    glUniform1f(at("uT"), u.T);
    glUniform1f(at("uEdge0"), u.edge0);
    glUniform1f(at("uGlow"), u.glow);
    glUniform1f(at("uDetail"), u.detail);
    glUniform1f(at("uBright"), u.bright);
    glUniform3f(at("uA"), u.A.x, u.A.y, u.A.z);
    glUniform3f(at("uB"), u.B.x, u.B.y, u.B.z);
    glUniform1i(at("uRainbow"), u.rainbow);
    glUniform1i(at("uOutsideSeams"), u.outsideSeams);
    glUniform1f(at("uOpacity"), u.opacity);
    glUniform1i(at("uSliceData"), 0);
    const cpu::SliceData& d = s.slice;
    const float slice[8] = {d.P, d.envelope, d.rnd, d.drawIn, d.inner, d.outer, 0.0f, 0.0f};
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sliceData_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 2, 0, GL_RGBA, GL_FLOAT, slice);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  static std::vector<float> readTopDown(int rows) {
    std::vector<float> bottomUp(size_t(kW) * size_t(rows) * 4);
    glReadPixels(0, 0, kW, rows, GL_RGBA, GL_FLOAT, bottomUp.data());
    std::vector<float> topDown(bottomUp.size());
    const size_t stride = size_t(kW) * 4;
    for (int y = 0; y < rows; ++y) {
      std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(rows - 1 - y) * stride), stride,
                  topDown.begin() + std::ptrdiff_t(size_t(y) * stride));
    }
    return topDown;
  }

  fx::ShaderProgram program_;
  std::array<fx::ShaderProgram, fx::kStyleCount * fx::kProgramVariants> specialised_;
  std::array<fx::ShaderProgram, fx::kStyleCount> general_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint sliceData_ = 0;
  GLuint target_ = 0;
  GLuint fbo_ = 0;
  GLsizei vertexCount_ = 0;
  bool ready_ = false;
};

}  // namespace fx::test
