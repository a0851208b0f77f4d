#include "geometry/border_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fx {
namespace {

const Outline kRect = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};

std::vector<BorderVertex> vertices(const MeshFloats& mesh) {
  std::vector<BorderVertex> result(mesh.size() / kBorderVertexFloats);
  for (size_t i = 0; i < result.size(); ++i) {
    const float* f = &mesh[i * kBorderVertexFloats];
    result[i] = BorderVertex{{f[0], f[1]}, f[2], f[3], {f[4], f[5]}, f[6], f[7], f[8]};
  }
  return result;
}

float twiceArea(const BorderVertex& a, const BorderVertex& b, const BorderVertex& c) {
  return (b.pos[0] - a.pos[0]) * (c.pos[1] - a.pos[1]) - (b.pos[1] - a.pos[1]) * (c.pos[0] - a.pos[0]);
}

TEST(BorderMesh, SharpRectangleTrianglesAndVertexLayout) {
  MeshFloats mesh;
  const float length = appendBorderMesh(kRect, BandParams{0.0f, 10.0f, 5.0f}, 3, mesh);
  EXPECT_FLOAT_EQ(length, 300.0f);
  ASSERT_EQ(mesh.size() % (3 * kBorderVertexFloats), 0u);
  const auto v = vertices(mesh);
  // 24 segments: the 8 that join a midpoint and a corner keep all four triangles; the 16 inside
  // corners keep only the outer fan triangle (the others have coinciding corners).
  EXPECT_EQ(v.size() / 3, 8u * 4u + 16u * 1u);

  // The first triangle is (C0, O0, O1) of the segment from the start midpoint (0, 25) to the
  // first point of the top-left corner.
  EXPECT_FLOAT_EQ(v[0].pos[0], 0.0f);
  EXPECT_FLOAT_EQ(v[0].pos[1], 25.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f);
  EXPECT_FLOAT_EQ(v[0].normal[0], -1.0f);
  EXPECT_FLOAT_EQ(v[0].cornerDistance, -25.0f);
  EXPECT_FLOAT_EQ(v[0].halfSide, 25.0f);
  EXPECT_FLOAT_EQ(v[0].slice, 3.0f);
  EXPECT_FLOAT_EQ(v[1].pos[0], -5.0f);
  EXPECT_FLOAT_EQ(v[1].pos[1], 25.0f);
  EXPECT_FLOAT_EQ(v[1].v, 5.0f);
  EXPECT_FLOAT_EQ(v[2].pos[0], -5.0f);
  EXPECT_FLOAT_EQ(v[2].pos[1], 0.0f);
  EXPECT_FLOAT_EQ(v[2].u, 25.0f);
  // Then (C0, O1, C1), (C0, C1, I1) with the miter point, (C0, I1, I0).
  EXPECT_FLOAT_EQ(v[5].pos[1], 0.0f);
  EXPECT_NEAR(v[8].pos[0], 10.0f, 1e-4f);
  EXPECT_NEAR(v[8].pos[1], 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(v[8].v, -10.0f);
  EXPECT_FLOAT_EQ(v[11].pos[0], 10.0f);
  EXPECT_FLOAT_EQ(v[11].pos[1], 25.0f);

  for (size_t t = 0; t < v.size(); t += 3) {
    // Clockwise contour: every kept triangle has the same winding, and none is degenerate.
    EXPECT_GE(std::fabs(twiceArea(v[t], v[t + 1], v[t + 2])), 1e-6f);
    for (size_t k = 0; k < 3; ++k) {
      const BorderVertex& x = v[t + k];
      EXPECT_TRUE(x.v == 0.0f || x.v == 5.0f || x.v == -10.0f);
      // Outer vertices round the corners with radius 5 around the vertex.
      if (x.v == 5.0f && x.pos[0] < 0.0f && x.pos[1] < 0.0f) {
        EXPECT_NEAR(std::hypot(x.pos[0], x.pos[1]), 5.0f, 1e-4f);
      }
    }
  }
}

TEST(BorderMesh, CornerDistanceIsContinuousAlongCornerSegments) {
  MeshFloats mesh;
  appendBorderMesh(kRect, BandParams{0.0f, 10.0f, 5.0f}, 0, mesh);
  // The top edge midpoint (50, 0) sits 50 after the top-left corner and 50 before the top-right
  // one: it carries +50 on the segment from the left corner and -50 on the one to the right corner.
  bool sawPlus = false;
  bool sawMinus = false;
  for (const BorderVertex& x : vertices(mesh)) {
    if (x.v == 0.0f && x.pos[0] == 50.0f && x.pos[1] == 0.0f) {
      EXPECT_TRUE(x.cornerDistance == 50.0f || x.cornerDistance == -50.0f) << x.cornerDistance;
      sawPlus |= x.cornerDistance == 50.0f;
      sawMinus |= x.cornerDistance == -50.0f;
    }
  }
  EXPECT_TRUE(sawPlus);
  EXPECT_TRUE(sawMinus);
}

TEST(BorderMesh, DegenerateContoursAppendNothing) {
  MeshFloats mesh = {1.0f};
  EXPECT_EQ(appendBorderMesh({{0, 0}, {10, 10}}, BandParams{0, 5, 5}, 0, mesh), 0.0f);
  EXPECT_EQ(appendBorderMesh({{3, 3}, {3, 3}, {3, 3}}, BandParams{0, 5, 5}, 0, mesh), 0.0f);
  EXPECT_EQ(mesh.size(), 1u);
}

TEST(BorderMesh, ZeroExtentsDropEveryTriangle) {
  // A band of no width has no area: every triangle is degenerate, yet the path length stands.
  MeshFloats mesh;
  EXPECT_FLOAT_EQ(appendBorderMesh(kRect, BandParams{0, 0, 0}, 0, mesh), 300.0f);
  EXPECT_TRUE(mesh.empty());
}

TEST(BorderMesh, CounterClockwiseOuterSideFacesInside) {
  MeshFloats mesh;
  appendBorderMesh({{0, 0}, {0, 50}, {100, 50}, {100, 0}}, BandParams{0.0f, 3.0f, 4.0f}, 0, mesh);
  ASSERT_FALSE(mesh.empty());
  for (const BorderVertex& x : vertices(mesh)) {
    if (x.v > 0.0f) {
      EXPECT_TRUE(x.pos[0] >= 0 && x.pos[0] <= 100 && x.pos[1] >= 0 && x.pos[1] <= 50);
    }
  }
}

TEST(BorderMesh, RebuildNumbersSlicesAndSumsContours) {
  SliceOutline a;
  a.contours = {kRect, {{200, 0}, {260, 0}, {260, 60}, {200, 60}}};
  a.boundsMin = {0, 0};
  a.boundsMax = {260, 60};
  SliceOutline b;
  b.contours = {{{0, 100}, {40, 100}, {40, 120}, {0, 120}}, {{1, 1}}};
  b.boundsMin = {0, 100};
  b.boundsMax = {40, 120};
  SliceOutline empty;
  empty.contours = {{}};
  BandGeometry band;
  band.roundCorners = false;
  band.innerLimit = 12.0f;
  band.outerExtent = 2.0f;

  MeshFloats mesh = {7.0f, 7.0f};
  std::vector<float> lengths;
  std::vector<float> extents;
  BorderMeshScratch scratch;
  rebuildBorderMesh({a, b, empty}, band, mesh, lengths, extents, scratch);
  ASSERT_EQ(lengths.size(), 3u);
  EXPECT_FLOAT_EQ(lengths[0], 300.0f + 240.0f);
  EXPECT_FLOAT_EQ(lengths[1], 120.0f);
  EXPECT_FLOAT_EQ(lengths[2], 0.0f);
  EXPECT_EQ(extents, (std::vector<float>{12.0f, 2.0f, 0.49f * 20.0f, 2.0f, 0.49f, 2.0f}));
  const auto v = vertices(mesh);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.front().slice, 0.0f);  // the old contents are gone
  EXPECT_EQ(v.back().slice, 1.0f);
  for (size_t i = 1; i < v.size(); ++i) {
    EXPECT_LE(v[i - 1].slice, v[i].slice);
  }
}

TEST(BorderMesh, RoundSizeOfTheSmallerSideRoundsEveryCorner) {
  // Round Size 0.4 of a 100 x 50 slice is a radius of 20 at every corner.
  const auto outlines = buildSliceOutlines(kLayoutFullFrame, nullptr, 100, 50, 1, 1, 0.0f);
  BandGeometry band;
  band.roundCorners = true;
  band.roundSize = 0.4f;
  band.innerLimit = 10.0f;
  band.outerExtent = 5.0f;
  MeshFloats mesh;
  std::vector<float> lengths;
  std::vector<float> extents;
  BorderMeshScratch scratch;
  rebuildBorderMesh(outlines, band, mesh, lengths, extents, scratch);
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_NEAR(lengths[0], 265.15f, 0.01f);
  // The outer side of the top-left arc keeps to radius 25 around the arc centre (20, 20).
  for (const BorderVertex& x : vertices(mesh)) {
    if (x.v == 5.0f && x.pos[0] < 20.0f && x.pos[1] < 20.0f) {
      EXPECT_NEAR(std::hypot(x.pos[0] - 20.0f, x.pos[1] - 20.0f), 25.0f, 1e-3f);
    }
  }
}


// --- the drawn part of the mesh ---

struct Sampled {
  bool inside = false;
  float margin = -1.0f;  // the smallest barycentric weight: how far inside the triangle
  BorderVertex at{};     // every attribute interpolated at the point
};

// The mesh's triangle that holds (x, y) most deeply, and its attributes there.
Sampled sampleMesh(const std::vector<BorderVertex>& mesh, float x, float y) {
  Sampled best;
  for (size_t t = 0; t + 2 < mesh.size(); t += 3) {
    const BorderVertex& a = mesh[t];
    const BorderVertex& b = mesh[t + 1];
    const BorderVertex& c = mesh[t + 2];
    const double area = twiceArea(a, b, c);
    const double wa = ((b.pos[0] - x) * (c.pos[1] - y) - (b.pos[1] - y) * (c.pos[0] - x)) / area;
    const double wb = ((c.pos[0] - x) * (a.pos[1] - y) - (c.pos[1] - y) * (a.pos[0] - x)) / area;
    const double wc = 1.0 - wa - wb;
    const double least = std::min({wa, wb, wc});
    if (least < best.margin) continue;
    best.inside = least >= 0.0;
    best.margin = static_cast<float>(least);
    const float* fa = &a.pos[0];
    const float* fb = &b.pos[0];
    const float* fc = &c.pos[0];
    float* out = &best.at.pos[0];
    for (size_t i = 0; i < kBorderVertexFloats; ++i) {
      out[i] = static_cast<float>(wa * fa[i] + wb * fb[i] + wc * fc[i]);
    }
  }
  return best;
}

// Whether two interpolated vertices agree in every attribute, to float rounding of the positions
// and lengths they are made of.
bool sameAttributes(const BorderVertex& x, const BorderVertex& y) {
  const float* a = &x.pos[0];
  const float* b = &y.pos[0];
  for (size_t i = 0; i < kBorderVertexFloats; ++i) {
    if (std::fabs(a[i] - b[i]) > 2e-3f * std::max(1.0f, std::fabs(b[i]))) return false;
  }
  return true;
}

struct DrawnCase {
  const char* label;
  Outline contour;
  BandParams band;  // drawnLow and drawnHigh cut the mesh
};

class DrawnPart : public ::testing::TestWithParam<DrawnCase> {};

// Cut at its drawn offsets the mesh covers every point of the whole mesh whose v lies between them,
// with every attribute as the whole mesh interpolates it there; it reaches beyond them by the
// antialiasing margin at most, and its triangles do not overlap (no pixel is blended twice).
TEST_P(DrawnPart, CoversTheDrawnOffsetsWithTheWholeMeshsAttributes) {
  const DrawnCase& c = GetParam();
  BandParams whole = c.band;
  whole.drawnLow = -kUnlimitedLight;
  whole.drawnHigh = kUnlimitedLight;
  MeshFloats wholeFloats;
  MeshFloats drawnFloats;
  const float wholeLength = appendBorderMesh(c.contour, whole, 0, wholeFloats);
  ASSERT_FLOAT_EQ(appendBorderMesh(c.contour, c.band, 0, drawnFloats), wholeLength);
  const auto wholeMesh = vertices(wholeFloats);
  const auto drawnMesh = vertices(drawnFloats);
  ASSERT_FALSE(drawnMesh.empty());

  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const BorderVertex& v : wholeMesh) {
    minX = std::min(minX, v.pos[0]);
    maxX = std::max(maxX, v.pos[0]);
    minY = std::min(minY, v.pos[1]);
    maxY = std::max(maxY, v.pos[1]);
  }
  constexpr float kReach = 3.0f;  // the margin where the cut triangles' gradient is 1 or 2
  int covered = 0;
  int missing = 0;
  int wrong = 0;
  int overlapping = 0;
  int beyond = 0;
  for (float y = minY + 0.13f; y < maxY; y += 0.61f) {
    for (float x = minX + 0.29f; x < maxX; x += 0.53f) {
      const Sampled full = sampleMesh(wholeMesh, x, y);
      const Sampled cut = sampleMesh(drawnMesh, x, y);
      if (full.margin < 1e-3f && full.margin > -1e-3f) continue;  // on a triangle edge
      const bool wanted = full.inside && full.at.v >= c.band.drawnLow && full.at.v <= c.band.drawnHigh;
      if (wanted && !cut.inside) ++missing;
      if (cut.inside && full.inside) {
        ++covered;
        if (!sameAttributes(cut.at, full.at)) ++wrong;
        if (full.at.v < c.band.drawnLow - kReach || full.at.v > c.band.drawnHigh + kReach) ++beyond;
      }
      if (cut.inside && !full.inside && cut.margin > 1e-3f) ++beyond;
      if (cut.inside && cut.margin > 1e-3f) {
        int holders = 0;
        for (size_t t = 0; t + 2 < drawnMesh.size(); t += 3) {
          std::vector<BorderVertex> one(drawnMesh.begin() + static_cast<long>(t), drawnMesh.begin() + static_cast<long>(t) + 3);
          if (sampleMesh(one, x, y).margin > 1e-3f) ++holders;
        }
        if (holders > 1) ++overlapping;
      }
    }
  }
  EXPECT_GT(covered, 500) << c.label;
  EXPECT_EQ(missing, 0) << c.label;
  EXPECT_EQ(wrong, 0) << c.label;
  EXPECT_EQ(beyond, 0) << c.label;
  EXPECT_EQ(overlapping, 0) << c.label;
}

// An L-shaped slice has a concave corner, where the outer side is mitred.
const Outline kL = {{0, 0}, {80, 0}, {80, 30}, {30, 30}, {30, 70}, {0, 70}};

INSTANTIATE_TEST_SUITE_P(
    Shapes, DrawnPart,
    ::testing::Values(
        // Round corners: the normals turn from segment to segment, so a cut quad is not a smaller
        // copy of the whole one.
        DrawnCase{"round", kRect, BandParams{14.0f, 20.0f, 12.0f, -9.0f, 3.0f}},
        DrawnCase{"roundInsideOnly", kRect, BandParams{14.0f, 20.0f, 12.0f, -9.0f, kUnlimitedLight}},
        DrawnCase{"sharpMitred", kRect, BandParams{0.0f, 20.0f, 12.0f, -12.0f, 2.0f}},
        DrawnCase{"roundSmallerThanTheReach", kRect, BandParams{6.0f, 20.0f, 12.0f, -14.0f, 4.0f}},
        DrawnCase{"concave", kL, BandParams{5.0f, 12.0f, 10.0f, -6.0f, 4.0f}},
        // The light lies wholly outside the outline (a band placed outside it).
        DrawnCase{"outsideOnly", kRect, BandParams{10.0f, 8.0f, 20.0f, 4.0f, 12.0f}}),
    [](const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.label; });

TEST(BorderMesh, WholeDrawnRangeKeepsTheMeshAsItWas) {
  MeshFloats unlimited;
  MeshFloats wide;
  appendBorderMesh(kRect, BandParams{14.0f, 20.0f, 12.0f}, 0, unlimited);
  appendBorderMesh(kRect, BandParams{14.0f, 20.0f, 12.0f, -20.0f, 12.0f}, 0, wide);
  EXPECT_EQ(std::vector<float>(unlimited.begin(), unlimited.end()), std::vector<float>(wide.begin(), wide.end()));
}

// Split at their seam windows and glow parts, each slice's triangles are the same mesh: the part
// before the window first, cut along u a pixel before the window starts, then the part inside it,
// then, where the band has glow edges, the glow part beyond them (cut along v, widened by the
// margin). A slice of two contours is not split at its window; its glow part is split off all the
// same.
class SeamAndGlowSplit : public ::testing::TestWithParam<bool> {};

TEST_P(SeamAndGlowSplit, EachSlicesRunIsSplitWithoutChangingTheMesh) {
  const bool glow = GetParam();
  SliceOutline round;
  round.contours = {kRect};
  round.boundsMin = {0, 0};
  round.boundsMax = {100, 50};
  SliceOutline twoContours;
  twoContours.contours = {{{200, 0}, {260, 0}, {260, 60}, {200, 60}}, {{210, 10}, {210, 20}, {220, 20}, {220, 10}}};
  twoContours.boundsMin = {200, 0};
  twoContours.boundsMax = {260, 60};
  BandGeometry band;
  band.thickness = 4.0f;
  band.roundCorners = true;
  band.roundSize = 0.3f;
  band.innerLimit = 10.0f;
  band.outerExtent = 6.0f;
  if (glow) {
    // The band from v = 0 (b = 0) to v = -4 (b = 1): the glow part lies beyond v = 2 outward and
    // v = -4 inward, each widened by its triangles' margin.
    band.glowFrom = -0.5f;
    band.glowTo = 1.0f;
  }

  MeshFloats whole;
  MeshFloats split;
  std::vector<float> lengths;
  std::vector<float> extents;
  BorderMeshScratch scratch;
  rebuildBorderMesh({round, twoContours}, band, whole, lengths, extents, scratch);
  SeamWindows seams;
  seams.rule = {12.0f, 0.25f};
  rebuildBorderMesh({round, twoContours}, band, split, lengths, extents, scratch, kMeshVertexBudget, &seams);
  ASSERT_EQ(seams.seamStart.size(), 2u);
  ASSERT_EQ(seams.end.size(), 2u);
  const auto splitMesh = vertices(split);
  EXPECT_EQ(seams.end[1], splitMesh.size());

  // The round slice: window min(12 * 4, 0.25 * P), cut a pixel before it.
  const float cut = lengths[0] - std::min(48.0f, 0.25f * lengths[0]) - 1.0f;
  ASSERT_GT(seams.seamStart[0], 0u);
  ASSERT_LT(seams.seamStart[0], seams.end[0]);
  for (size_t k = 0; k < seams.glowStart[0]; ++k) {
    if (k < seams.seamStart[0]) {
      EXPECT_LE(splitMesh[k].u, cut + 1e-3f) << k;
    } else {
      EXPECT_GE(splitMesh[k].u, cut - 1e-3f) << k;
    }
  }
  // The slice of two contours counts whole as seam window.
  EXPECT_EQ(seams.seamStart[1], seams.end[0]);

  // The glow parts: from glowStart on, triangles wholly beyond the glow offsets and their margin
  // (at least half a pixel); before it, none beyond the widest margin (the gradient of v is 1
  // along the straight edges, at most a little more across the corners).
  ASSERT_EQ(seams.glowStart.size(), 2u);
  std::size_t start = 0;
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_LE(seams.seamStart[i], seams.glowStart[i]) << i;
    ASSERT_LE(seams.glowStart[i], seams.end[i]) << i;
    EXPECT_EQ(seams.glowStart[i] < seams.end[i], glow) << i;
    for (size_t k = start; k < seams.end[i]; ++k) {
      if (k >= seams.glowStart[i]) {
        const size_t t = k - (k - seams.glowStart[i]) % 3;
        const bool inward = std::max({splitMesh[t].v, splitMesh[t + 1].v, splitMesh[t + 2].v}) <= -4.5f + 1e-3f;
        const bool outward = std::min({splitMesh[t].v, splitMesh[t + 1].v, splitMesh[t + 2].v}) >= 2.5f - 1e-3f;
        EXPECT_TRUE(inward || outward) << i << " " << k;
      } else if (glow) {
        EXPECT_GE(splitMesh[k].v, -4.0f - 3.5f) << i << " " << k;
        EXPECT_LE(splitMesh[k].v, 2.0f + 3.5f) << i << " " << k;
      }
    }
    start = seams.end[i];
  }

  // Every point is covered as before, with the same attributes.
  const auto wholeMesh = vertices(whole);
  int covered = 0;
  int differs = 0;
  for (float y = -5.7f; y < 66.0f; y += 0.71f) {
    for (float x = -5.3f; x < 266.0f; x += 0.67f) {
      const Sampled a = sampleMesh(wholeMesh, x, y);
      if (a.margin > -1e-3f && a.margin < 1e-3f) continue;
      const Sampled b = sampleMesh(splitMesh, x, y);
      if (a.inside != b.inside) {
        ++differs;
        continue;
      }
      if (!a.inside) continue;
      ++covered;
      // Where the two contours' strips overlap, either one's triangle may hold the point deepest.
      if (glow && x > 150.0f) continue;
      if (!sameAttributes(b.at, a.at)) ++differs;
    }
  }
  EXPECT_GT(covered, 1000);
  EXPECT_EQ(differs, 0);
}

INSTANTIATE_TEST_SUITE_P(BorderMesh, SeamAndGlowSplit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithGlowParts") : std::string("WithoutGlowParts");
                         });

}  // namespace
}  // namespace fx
