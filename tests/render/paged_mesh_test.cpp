// A mesh on the GPU in pages: every triangle is drawn exactly once, across page boundaries and a
// partial last page, whole or in vertex ranges, and nothing is drawn before the whole mesh is
// written.
#include "render/paged_mesh.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <utility>
#include <vector>

#include "geometry/border_mesh.h"
#include "gl/shader_program.h"
#include "host/egl_context.h"
#include "host/textures.h"

namespace fx {
namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 200;

// Counts, with additive blending, how often each pixel is covered.
const char* const kVertex = R"glsl(#version 410 core
layout(location = 0) in vec2 aPos;
uniform vec2 uRes;
void main() { gl_Position = vec4(aPos.x / uRes.x * 2.0 - 1.0, 1.0 - aPos.y / uRes.y * 2.0, 0.0, 1.0); }
)glsl";
const char* const kFragment = R"glsl(#version 410 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
)glsl";

// `triangles` small triangles, one around the centre of each pixel in reading order, in the
// border mesh's vertex layout.
std::vector<float> pixelTriangles(int triangles) {
  std::vector<float> mesh;
  for (int t = 0; t < triangles; ++t) {
    const float x = static_cast<float>(t % kWidth) + 0.5f;
    const float y = static_cast<float>(t / kWidth) + 0.5f;
    const float corners[3][2] = {{x - 0.3f, y - 0.3f}, {x + 0.3f, y - 0.3f}, {x, y + 0.3f}};
    for (const auto& c : corners) {
      const float vertex[kBorderVertexFloats] = {c[0], c[1], 0, 0, 0, 0, 0, 0, 0};
      mesh.insert(mesh.end(), vertex, vertex + kBorderVertexFloats);
    }
  }
  return mesh;
}

class PagedMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::sharedContext().valid()) << host::sharedContext().error();
    ASSERT_TRUE(host::sharedContext().makeCurrent());
    ASSERT_TRUE(program_.build(kVertex, kFragment, "paged-mesh-test"));
  }
  void TearDown() override {
    mesh_.release();
    program_.release();
  }

  // How often each pixel was covered by one draw of the mesh, or of the vertex ranges given.
  std::vector<float> coverage(const std::vector<std::pair<size_t, size_t>>& ranges = {}) {
    host::RenderTarget target(kWidth, kHeight, host::RenderTarget::Format::Rgba32F);
    target.clear(0, 0, 0, 0);
    target.bind();
    glUseProgram(program_.program());
    glUniform2f(program_.uniformLocation("uRes"), kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (ranges.empty()) mesh_.draw();
    for (const auto& [first, count] : ranges) mesh_.draw(first, count);
    glDisable(GL_BLEND);
    glUseProgram(0);
    std::vector<float> counts;
    const std::vector<float> rgba = target.readRgba32F();
    for (size_t i = 0; i < rgba.size(); i += 4) counts.push_back(rgba[i]);
    return counts;
  }

  ShaderProgram program_;
  PagedMesh mesh_;
};

TEST_F(PagedMeshTest, EveryTriangleIsDrawnOnceAcrossPagesAndOnlyOnceTheMeshIsWhole) {
  // Two full pages and a part of a third.
  const int triangles = static_cast<int>(2 * kPageVertices / 3 + 3333);
  const std::vector<float> floats = pixelTriangles(triangles);
  mesh_.begin(floats.size());
  EXPECT_FALSE(mesh_.writeNextPage(floats.data()));
  EXPECT_FALSE(mesh_.writeNextPage(floats.data()));
  EXPECT_EQ(mesh_.vertexCount(), 0u);
  for (const float count : coverage()) ASSERT_EQ(count, 0.0f);  // nothing before the whole mesh
  EXPECT_TRUE(mesh_.writeNextPage(floats.data()));
  EXPECT_EQ(mesh_.vertexCount(), static_cast<size_t>(triangles) * 3);

  const std::vector<float> counts = coverage();
  for (int p = 0; p < kWidth * kHeight; ++p) {
    ASSERT_EQ(counts[static_cast<size_t>(p)], p < triangles ? 1.0f : 0.0f) << "pixel " << p;
  }

  // Vertex ranges drawn one by one, across page boundaries and in any order, draw their
  // triangles exactly once; a range beyond the mesh's end is cut at it.
  const size_t page = kPageVertices;
  const std::vector<std::pair<size_t, size_t>> ranges = {
      {page - 30, 60}, {0, 300}, {2 * page - 3, 6}, {2 * page + 9000, 1'000'000}};
  const std::vector<float> rangeCounts = coverage(ranges);
  for (int p = 0; p < kWidth * kHeight; ++p) {
    const size_t first = static_cast<size_t>(p) * 3;
    bool inRange = false;
    for (const auto& [start, count] : ranges) {
      inRange = inRange || (first >= start && first + 3 <= start + count && p < triangles);
    }
    ASSERT_EQ(rangeCounts[static_cast<size_t>(p)], inRange ? 1.0f : 0.0f) << "pixel " << p;
  }

  // A smaller mesh afterwards: one page, the pages beyond it gone.
  const std::vector<float> small = pixelTriangles(10);
  mesh_.begin(small.size());
  EXPECT_TRUE(mesh_.writeNextPage(small.data()));
  const std::vector<float> smallCounts = coverage();
  for (int p = 0; p < kWidth * kHeight; ++p) {
    ASSERT_EQ(smallCounts[static_cast<size_t>(p)], p < 10 ? 1.0f : 0.0f) << "pixel " << p;
  }

  // An empty mesh is complete at once and draws nothing.
  mesh_.begin(0);
  EXPECT_TRUE(mesh_.complete());
  for (const float count : coverage()) ASSERT_EQ(count, 0.0f);
}

}  // namespace
}  // namespace fx
