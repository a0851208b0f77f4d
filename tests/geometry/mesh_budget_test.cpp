// The vertex budget of the border mesh: which slices are left out, what the others keep, and that a
// slice far beyond the budget costs little to refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"

namespace fx {
namespace {

SliceOutline rectangle(float x, float y, float w, float h) {
  SliceOutline slice;
  slice.contours.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  slice.boundsMin = {x, y};
  slice.boundsMax = {x + w, y + h};
  slice.centre = {x + w / 2, y + h / 2};
  return slice;
}

// A star of `points` points around (cx, cy): every other point `spike` pixels further out.
SliceOutline star(float cx, float cy, float radius, float spike, int points) {
  SliceOutline slice;
  Outline contour;
  for (int k = 0; k < points; ++k) {
    const double angle = 6.283185307179586 * k / points;
    const double r = radius + (k % 2 == 1 ? spike : 0.0f);
    contour.push_back({static_cast<float>(cx + r * std::cos(angle)), static_cast<float>(cy + r * std::sin(angle))});
  }
  slice.contours.push_back(std::move(contour));
  slice.boundsMin = {cx - radius - spike, cy - radius - spike};
  slice.boundsMax = {cx + radius + spike, cy + radius + spike};
  slice.centre = {cx, cy};
  return slice;
}

BandGeometry roundBand() {
  BandSettings inputs;
  inputs.outputHeight = 1080;
  inputs.corners = kCornersRound;
  inputs.roundSize = 0.3f;
  return computeBandGeometry(inputs, bandStyleOf(stylePresets[2]));
}

// The vertices of one slice within a mesh, in order.
MeshFloats sliceVertices(const MeshFloats& mesh, int slice) {
  MeshFloats out;
  for (size_t v = 0; v < mesh.size(); v += kBorderVertexFloats) {
    if (mesh[v + 8] == static_cast<float>(slice)) out.insert(out.end(), &mesh[v], &mesh[v + kBorderVertexFloats]);
  }
  return out;
}

TEST(MeshBudget, SlicesBeyondTheBudgetAreLeftOutWholeInListOrderAndTheRestStayAsBuilt) {
  // Slices whose meshes differ in size: a large and a small rounded rectangle (1248 and 240
  // vertices), a star (4113), and two more rectangles (864 and 240).
  const std::vector<SliceOutline> outlines = {rectangle(0, 0, 800, 600), rectangle(900, 0, 60, 40),
                                              star(500, 700, 150, 30, 60), rectangle(900, 100, 300, 200),
                                              rectangle(900, 400, 50, 50)};
  const BandGeometry band = roundBand();
  MeshFloats unlimited;
  std::vector<float> lengths, extents;
  BorderMeshScratch scratch;
  ASSERT_EQ(rebuildBorderMesh(outlines, band, unlimited, lengths, extents, scratch, kUnlimitedMeshVertices), 0u);
  std::vector<size_t> counts;
  for (size_t i = 0; i < outlines.size(); ++i) {
    counts.push_back(sliceVertices(unlimited, static_cast<int>(i)).size() / kBorderVertexFloats);
    ASSERT_GT(counts.back(), 0u);
  }
  const size_t total = std::accumulate(counts.begin(), counts.end(), size_t{0});

  struct Case {
    const char* what;
    size_t budget;
    std::vector<bool> kept;
  };
  const Case cases[] = {
      {"exactly enough", total, {true, true, true, true, true}},
      {"one vertex short: the last slice goes", total - 1, {true, true, true, true, false}},
      // 1247 vertices: the small slice after it fits, the star does not, the next one fits again.
      {"the first slice alone is too large", counts[0] - 1, {false, true, false, true, false}},
      {"room for the first two only", counts[0] + counts[1], {true, true, false, false, false}},
      {"a later small slice still fits after a larger one was left out", counts[0] + counts[1] + counts[4],
       {true, true, false, false, true}},
      {"no room at all", 0, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshFloats mesh;
    std::vector<float> pathLengths, sliceExtents;
    const size_t leftOut = rebuildBorderMesh(outlines, band, mesh, pathLengths, sliceExtents, scratch, c.budget);
    EXPECT_LE(mesh.size() / kBorderVertexFloats, c.budget);
    EXPECT_EQ(leftOut, static_cast<size_t>(std::count(c.kept.begin(), c.kept.end(), false)));
    EXPECT_EQ(sliceExtents, extents);  // every slice keeps its slice data
    for (size_t i = 0; i < outlines.size(); ++i) {
      const MeshFloats kept = sliceVertices(mesh, static_cast<int>(i));
      if (c.kept[i]) {
        EXPECT_EQ(kept, sliceVertices(unlimited, static_cast<int>(i))) << "slice " << i;
        EXPECT_EQ(pathLengths[i], lengths[i]) << "slice " << i;
      } else {
        EXPECT_TRUE(kept.empty()) << "slice " << i;
        EXPECT_EQ(pathLengths[i], 0.0f) << "slice " << i;
      }
    }
  }
}

TEST(MeshBudget, ASliceFarBeyondTheBudgetIsRefusedBeforeItsPathIsComplete) {
  struct Case {
    const char* what;
    int points;
  };
  const Case cases[] = {
      // Two million path points, many millions of vertices: its vertices alone show it.
      {"a star of 200,000 points", 200'000},
      // 3000 vertices (at least 6000 path points) pass that check, but every hairpin corner adds an
      // arc: about 30,000 path points, 360,000 vertices.
      {"a star of 3,000 points", 3'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<SliceOutline> outlines = {star(960, 540, 400, 40, c.points), rectangle(10, 10, 100, 100)};
    MeshFloats mesh;
    std::vector<float> pathLengths, extents;
    BorderMeshScratch scratch;
    const size_t budget = 30'000;
    EXPECT_EQ(rebuildBorderMesh(outlines, roundBand(), mesh, pathLengths, extents, scratch, budget), 1u);
    EXPECT_TRUE(sliceVertices(mesh, 0).empty());
    EXPECT_FALSE(sliceVertices(mesh, 1).empty());
    // The work stopped once the path outgrew the budget: its buffers never held the whole path.
    EXPECT_LT(scratch.points.capacity(), budget);
    EXPECT_LT(scratch.triangles.size(), 2 * budget * kBorderVertexFloats);
  }
}

TEST(MeshBudget, TheBudgetHoldsTheLargestRealShowsAndThenSome) {
  // A thousand overlapping slices, a third of a 3840 x 2160 output each way, "Round Size" 0.5: the
  // corner arcs have the most segments there are.
  std::vector<SliceOutline> outlines;
  for (int i = 0; i < 1000; ++i) outlines.push_back(rectangle((i % 40) * 64.0f, (i / 40) * 56.0f, 1280, 720));
  BandSettings inputs;
  inputs.outputHeight = 2160;
  inputs.corners = kCornersRound;
  inputs.roundSize = 0.5f;
  MeshFloats mesh;
  std::vector<float> pathLengths, extents;
  BorderMeshScratch scratch;
  EXPECT_EQ(rebuildBorderMesh(outlines, computeBandGeometry(inputs, bandStyleOf(stylePresets[2])), mesh, pathLengths, extents,
                              scratch),
            0u);
  EXPECT_LT(3 * mesh.size() / kBorderVertexFloats, kMeshVertexBudget);
}

}  // namespace
}  // namespace fx
