// Styles 11 to 32 drawn by the real style program on a straight strip of border whose attributes
// are set by hand: u and the corner distance run along x, the band coordinate b runs down the
// rows. Knowing u and b at every pixel centre lets the tests compare against values computed here
// on the CPU and check the properties that catch transcription faults (time dependence, which
// side a tail lies on, mirror symmetry, occlusion profiles).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "styles/style_shader_sources.h"

namespace {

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

float maxDifference(const Frame& a, const Frame& b) {
  float worst = 0.0f;
  for (size_t i = 0; i < a.light.size(); ++i) worst = std::max(worst, std::fabs(a.light[i] - b.light[i]));
  for (size_t i = 0; i < a.occlusion.size(); ++i) {
    worst = std::max(worst, std::fabs(a.occlusion[i] - b.occlusion[i]));
  }
  return worst;
}

// --- CPU forms of the shared building blocks, written from their definitions ---

float smoothstepf(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float coverf(float b, float a0, float a1, float aa) {
  return smoothstepf(a0 - aa, a0 + aa, b) * (1.0f - smoothstepf(a1 - aa, a1 + aa, b));
}
float lineAtf(float b, float pos, float hw, float aa) {
  return 1.0f - smoothstepf(hw - aa, hw + aa, std::fabs(b - pos));
}
float glowf(float d, float r) { return std::exp(-std::max(d, 0.0f) / std::max(r, 0.001f)); }
float distBf(float b, float b0, float b1, float T) { return std::fabs(b - std::clamp(b, b0, b1)) * T; }
float wrapDf(float x, float P) {
  float y = x + 0.5f * P;
  return y - P * std::floor(y / P) - 0.5f * P;
}
float fractf(float x) { return x - std::floor(x); }
float frameOcclusion(float b, float aa, float soft) {
  return coverf(b, 0.0f, 1.0f, aa) * (1.0f - smoothstepf(1.0f - soft, 1.0f + 0.6f * soft, b));
}

class Styles11To32Strip : public ::testing::Test {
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

// Every style whose occlusion depends on b alone: the occlusion must follow its profile across the
// whole strip, which catches a wrong band section, a wrong soft edge of frameBase, and any light
// term (stars, glows, pulses, glitter) that was wrongly added to the occlusion.
TEST_F(Styles11To32Strip, OcclusionFollowsEachStylesBandProfile) {
  using Profile = std::function<float(float b, float aa)>;
  auto frame = [](float soft) { return [soft](float b, float aa) { return frameOcclusion(b, aa, soft); }; };
  struct Case {
    int style;
    Profile profile;
  };
  const Case cases[] = {
      {11, [](float b, float aa) { return 0.9f * coverf(b, 0.0f, 0.3f, aa); }},
      {12, [](float b, float aa) { return coverf(b, 0.0f, 1.0f, aa); }},
      {13, [](float b, float aa) { return 0.8f * coverf(b, 0.0f, 0.3f, aa); }},
      {14, frame(0.35f)},
      {15, [](float b, float aa) {
         float tv = std::clamp(b / 1.6f, 0.0f, 1.0f);
         return 0.95f * (1.0f - smoothstepf(0.0f, 1.0f, tv)) * smoothstepf(-aa, aa, b);
       }},
      {16, frame(0.35f)},
      {17, frame(0.3f)},
      {18, frame(0.3f)},
      {22, frame(0.35f)},
      {23, frame(0.4f)},
      {24, frame(0.4f)},
      {25, frame(0.35f)},
      {26, frame(0.35f)},
      {27, frame(0.4f)},
      {28, frame(0.35f)},
      {29, [](float b, float aa) { return 0.9f * coverf(b, 0.0f, 0.35f, aa); }},
      {30, [](float b, float aa) { return 0.6f * lineAtf(b, 0.35f, 0.3f, aa); }},
      {32, [](float b, float aa) {
         return 0.6f * (lineAtf(b, 0.15f, 0.045f, aa) + lineAtf(b, 0.85f, 0.045f, aa));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Scene s;
    s.style = c.style;
    s.time = 2.3f;
    Frame f = render(s);
    float worst = 0.0f;
    for (int y = 0; y < kH; ++y) {
      float expected = std::clamp(c.profile(bAt(s, y), aaOf(s)), 0.0f, 1.0f);
      for (int x = 0; x < kW; ++x) worst = std::max(worst, std::fabs(f.occ(x, y) - expected));
    }
    EXPECT_LT(worst, 2e-3f);
  }
}

// The frame styles hide the picture completely from the outer boundary (once past its
// anti-aliased edge) to b = 1 - soft, whatever their pattern does.
TEST_F(Styles11To32Strip, FrameStylesOccludeFullyFromTheOuterBoundaryToTheSoftEdge) {
  const std::pair<int, float> frames[] = {{14, 0.35f}, {16, 0.35f}, {17, 0.3f}, {18, 0.3f}, {22, 0.35f}, {23, 0.4f},
                                          {24, 0.4f},  {25, 0.35f}, {26, 0.35f}, {27, 0.4f}, {28, 0.35f}};
  for (auto [style, soft] : frames) {
    SCOPED_TRACE("style " + std::to_string(style));
    Scene s;
    s.style = style;
    s.time = 7.7f;
    Frame f = render(s);
    int rows = 0;
    for (int y = 0; y < kH; ++y) {
      float b = bAt(s, y);
      if (b < aaOf(s) || b > 1.0f - soft) continue;
      ++rows;
      for (int x = 0; x < kW; ++x) ASSERT_GT(f.occ(x, y), 0.9999f) << "x " << x << " b " << b;
    }
    EXPECT_GE(rows, 8);
  }
}

// Static styles give the same picture at any time; every other style of the range moves.
TEST_F(Styles11To32Strip, OnlyTheStaticStylesIgnoreTime) {
  const int staticStyles[] = {15, 19, 21, 22, 23, 29};
  for (int style = 11; style <= 32; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    Scene s;
    s.style = style;
    // Most of the path, through a corner and past the next quarter point, so that the stars,
    // the corner decorations and Flame Tips' flames are all in view.
    s.stops = {{0.0f, 0.0f, -150.0f}, {float(kW), 1024.0f, 106.0f}};
    s.halfEdge = 200.0f;
    s.time = 0.37f;
    Frame early = render(s);
    s.time = 3.91f;
    Frame late = render(s);
    ASSERT_GT(*std::max_element(early.light.begin(), early.light.end()), 0.05f);
    bool isStatic = std::find(std::begin(staticStyles), std::end(staticStyles), style) != std::end(staticStyles);
    if (isStatic) {
      EXPECT_LT(maxDifference(early, late), 1e-5f);
    } else {
      EXPECT_GT(maxDifference(early, late), 0.02f);
    }
  }
}

// Lightning's bolts hold their course through a strike interval: before t = 1/14 no bolt has
// struck again, at t = 0.13 the first bolt (8 strikes per time unit) has.
TEST_F(Styles11To32Strip, LightningHoldsBetweenStrikesAndJumpsAtTheNext) {
  Scene s;
  s.style = 31;
  s.time = 0.01f;
  Frame first = render(s);
  s.time = 0.065f;
  Frame held = render(s);
  s.time = 0.13f;
  Frame struck = render(s);
  EXPECT_EQ(maxDifference(first, held), 0.0f);
  EXPECT_GT(maxDifference(first, struck), 0.05f);
}

// Indices 25 and 28 run the same marble; Rainbow Neon ignores both colours and the rainbow rule;
// every index outside 0 to 31 draws Laser Pulse.
TEST_F(Styles11To32Strip, SharedFunctionsAndTheDispatcherFallback) {
  Scene s;
  s.time = 1.7f;
  auto withStyle = [&](int style) {
    Scene copy = s;
    copy.style = style;
    return render(copy);
  };
  EXPECT_EQ(maxDifference(withStyle(25), withStyle(28)), 0.0f);

  Frame rainbow = withStyle(30);
  Scene other = s;
  other.style = 30;
  other.colorA = {0.0f, 0.1f, 1.0f};
  other.colorB = {1.0f, 1.0f, 0.0f};
  EXPECT_EQ(maxDifference(rainbow, render(other)), 0.0f);
  other.rainbow = 1;
  EXPECT_EQ(maxDifference(rainbow, render(other)), 0.0f);

  Frame laser = withStyle(32);
  for (int style : {33, 40, -1, 1000}) {
    SCOPED_TRACE("uStyle " + std::to_string(style));
    EXPECT_EQ(maxDifference(laser, withStyle(style)), 0.0f);
  }
  EXPECT_GT(maxDifference(laser, withStyle(31)), 0.05f);
}

// Laser Pulse's tails trail on the side of smaller u whichever way the pulses travel.
TEST_F(Styles11To32Strip, LaserPulseTailsLieOnTheSmallerUSideInBothDirections) {
  for (float dir : {1.0f, -1.0f}) {
    for (float time : {0.0f, 0.9f}) {
      SCOPED_TRACE("dir " + std::to_string(dir) + " t " + std::to_string(time));
      Scene s;
      s.style = 32;
      s.dir = dir;
      s.time = time;
      s.rnd = 0.0f;
      // Four pulses a quarter path apart: exactly one head lies in the middle half of the strip.
      s.pathLength = 4.0f * 512.0f;
      s.stops = {{0.0f, 0.0f, 200.0f}, {float(kW), 1024.0f, 200.0f}};
      Frame f = render(s);
      float head = -1.0f;
      for (int i = 0; i < 4; ++i) {
        float pos = fractf(0.18f * time * dir + 0.25f * float(i)) * s.pathLength;
        if (pos >= 256.0f && pos < 768.0f) head = pos;
      }
      ASSERT_GE(head, 0.0f);
      int row = 0;
      for (int y = 0; y < kH; ++y) {
        if (std::fabs(bAt(s, y) - 0.15f) < std::fabs(bAt(s, row) - 0.15f)) row = y;
      }
      for (float distance : {2.0f, 5.0f}) {
        int behind = int((head - distance * s.thickness) / 4.0f);
        int ahead = int((head + distance * s.thickness) / 4.0f);
        EXPECT_GT(f.r(behind, row), 1.5f * f.r(ahead, row)) << distance << " thicknesses";
      }
    }
  }
}

// The corner decorations depend on the distances from the corner and from the edge middle only,
// so they mirror about both. (u stays inside one flicker step of Flame Tips, whose flame height
// changes from step to step along the path.)
TEST_F(Styles11To32Strip, CornerDecorationsMirrorAboutCornersAndEdgeMiddles) {
  const float hl = 400.0f;
  struct Layout {
    const char* name;
    std::vector<Stop> stops;
  };
  const Layout layouts[] = {
      {"corner", {{0.0f, 236.0f, -200.0f}, {float(kW), 364.0f, 200.0f}}},
      {"edge middle",
       {{0.0f, 236.0f, 200.0f}, {float(kW) / 2.0f, 300.0f, hl}, {float(kW), 364.0f, 200.0f}}},
  };
  for (int style : {19, 20, 21}) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE("style " + std::to_string(style) + " about the " + layout.name);
      Scene s;
      s.style = style;
      s.time = 1.3f;
      s.halfEdge = hl;
      s.stops = layout.stops;
      Frame f = render(s);
      float worst = 0.0f;
      float lit = 0.0f;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW / 2; ++x) {
          lit = std::max(lit, f.occ(x, y));
          worst = std::max(worst, std::fabs(f.occ(x, y) - f.occ(kW - 1 - x, y)));
          for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::fabs(f.channel(x, y, c) - f.channel(kW - 1 - x, y, c)));
          }
        }
      }
      EXPECT_GT(lit, 0.5f);
      EXPECT_LT(worst, 2e-3f);
    }
  }
}

// The styles without noise, computed here from their definitions and compared pixel by pixel.
TEST_F(Styles11To32Strip, NoiseFreeStylesMatchValuesComputedOnTheCpu) {
  using Rgb = std::array<float, 3>;
  using Style = std::function<Rgb(const Scene&, float u, float b, float aa)>;
  auto mix3 = [](const Rgb& a, const Rgb& c, float k) {
    return Rgb{a[0] + (c[0] - a[0]) * k, a[1] + (c[1] - a[1]) * k, a[2] + (c[2] - a[2]) * k};
  };
  auto sum = [](std::initializer_list<std::pair<float, Rgb>> terms) {
    Rgb out{0.0f, 0.0f, 0.0f};
    for (const auto& [k, c] : terms) {
      for (int i = 0; i < 3; ++i) out[size_t(i)] += k * c[size_t(i)];
    }
    return out;
  };
  struct Case {
    int style;
    Style rgb;
  };
  const Case cases[] = {
      {13,
       [&](const Scene& s, float, float b, float aa) {
         float m = coverf(b, 0.0f, 0.3f, aa);
         float g = glowf(distBf(b, 0.0f, 0.3f, s.thickness), 1.6f * s.thickness);
         float pulse = 0.85f + 0.15f * std::sin(2.0f * s.time + 6.0f * s.rnd);
         return sum({{0.9f * m, s.colorA}, {0.35f * lineAtf(b, 0.15f, 0.04f, aa), s.colorB}, {0.7f * g * pulse, s.colorA}});
       }},
      {15,
       [&](const Scene& s, float, float b, float aa) {
         float tv = std::clamp(b / 1.6f, 0.0f, 1.0f);
         float cov = (1.0f - smoothstepf(0.0f, 1.0f, tv)) * smoothstepf(-aa, aa, b);
         Rgb col = mix3(s.colorB, s.colorA, smoothstepf(0.0f, 0.25f, tv));
         return sum({{cov, col}, {0.6f * lineAtf(b, 0.02f, 0.02f, aa), s.colorB}});
       }},
      {29,
       [&](const Scene& s, float, float b, float aa) {
         float T = s.thickness;
         float inner = b >= 0.35f ? glowf((b - 0.35f) * T, 4.5f * T) : 0.0f;
         float outer = b <= 0.0f ? glowf(-b * T, 2.0f * T) : 0.0f;
         return sum({{1.1f * coverf(b, 0.0f, 0.35f, aa), s.colorA},
                     {0.9f * lineAtf(b, 0.12f, 0.08f, aa), s.colorB},
                     {0.75f * inner + 0.6f * outer, s.colorA}});
       }},
      {30,
       [&](const Scene& s, float u, float b, float aa) {
         float h = fractf(u / s.pathLength - 0.15f * s.time * s.dir);
         Rgb col;
         const float offsets[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
         for (int i = 0; i < 3; ++i) {
           float k = std::fabs(fractf(h + offsets[i]) * 6.0f - 3.0f);
           col[size_t(i)] = 1.0f + (std::clamp(k - 1.0f, 0.0f, 1.0f) - 1.0f) * 0.85f;
         }
         float g = glowf(distBf(b, 0.05f, 0.65f, s.thickness), s.thickness);
         return sum({{0.8f * lineAtf(b, 0.35f, 0.3f, aa) + 0.55f * g, col},
                     {0.45f * lineAtf(b, 0.35f, 0.09f, aa), Rgb{1.0f, 1.0f, 1.0f}}});
       }},
      {32,
       [&](const Scene& s, float u, float b, float aa) {
         float T = s.thickness;
         float lines = lineAtf(b, 0.15f, 0.045f, aa) + lineAtf(b, 0.85f, 0.045f, aa);
         float pulses = 0.0f;
         for (int i = 0; i < 4; ++i) {
           float pos = fractf(0.18f * s.time * s.dir + 0.25f * float(i) + s.rnd) * s.pathLength;
           float du = wrapDf(u - pos, s.pathLength);
           float tail = (du >= -40.0f * T && du <= 0.0f) ? std::exp(-std::max(-du, 0.0f) / (12.0f * T)) : 0.0f;
           pulses += tail + std::exp(-std::fabs(du) / (0.8f * T));
         }
         float g = glowf(distBf(b, 0.1f, 0.9f, T), 0.6f * T);
         return sum({{lines * (0.35f + pulses), s.colorA}, {0.4f * lines * pulses, s.colorB}, {0.3f * g * (0.5f + pulses), s.colorA}});
       }},
  };
  for (const Case& c : cases) {
    for (float dir : {1.0f, -1.0f}) {
      SCOPED_TRACE("style " + std::to_string(c.style) + " dir " + std::to_string(dir));
      Scene s;
      s.style = c.style;
      s.time = 2.6f;
      s.dir = dir;
      // Keep clear of the seam window at the end of the path, which this comparison leaves out.
      s.pathLength = 1500.0f;
      Frame f = render(s);
      float worst = 0.0f;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          Rgb expected = c.rgb(s, uAt(s, x), bAt(s, y), aaOf(s));
          for (int ch = 0; ch < 3; ++ch) {
            float e = std::max(expected[size_t(ch)], 0.0f);
            worst = std::max(worst, std::fabs(f.channel(x, y, ch) - e) / std::max(1.0f, e));
          }
        }
      }
      EXPECT_LT(worst, 2e-3f);
    }
  }
}

}  // namespace
