// Thinning of contours far denser than the output pixels along them: which contours are thinned at
// all, and how far the thinned outline may stray.
#include "geometry/contour_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/border_mesh.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"

namespace fx {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// `points` points on a circle, every other one `spike` pixels further out, each moved by up to
// `jitter` pixels.
Outline circle(double radius, int points, double spike = 0.0, double jitter = 0.0) {
  Outline out;
  for (int k = 0; k < points; ++k) {
    const double angle = kTwoPi * k / points;
    const double r = radius + (k % 2 == 1 ? spike : 0.0) + jitter * std::sin(k * 12.9898);
    out.push_back({static_cast<float>(1000.0 + r * std::cos(angle)), static_cast<float>(1000.0 + r * std::sin(angle))});
  }
  return out;
}

double distanceToSegment(PointF p, PointF a, PointF b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

TEST(ContourThinning, ContoursThatAreNotFarDenserThanThePixelsStayAsTheyAre) {
  struct Case {
    const char* what;
    Outline contour;
  };
  const Case cases[] = {
      {"at most the point floor, however dense", circle(10.0, static_cast<int>(kThinningMinPoints))},
      {"many points, all further apart than the tolerance", circle(20000.0, 20000)},
      {"a star whose spikes reach further than the tolerance", circle(300.0, 50000, 2.0)},
  };
  for (const Case& c : cases) {
    Outline thinned = {{1.0f, 2.0f}};
    EXPECT_FALSE(thinContour(c.contour, kThinningTolerance, thinned)) << c.what;
    EXPECT_EQ(thinned.size(), 1u) << c.what;  // untouched
  }
}

TEST(ContourThinning, ADenseContourKeepsItsOwnPointsAndStraysLessThanTheTolerance) {
  struct Case {
    const char* what;
    Outline contour;
  };
  const Case cases[] = {
      {"a smooth circle of 100,000 points", circle(300.0, 100000)},
      {"a circle with 0.05 pixels of noise", circle(300.0, 100000, 0.0, 0.05)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline thinned;
    ASSERT_TRUE(thinContour(c.contour, kThinningTolerance, thinned));
    // About one point per quarter pixel of the circumference (1885 pixels), instead of 53 per pixel.
    EXPECT_GT(thinned.size(), 6000u);
    EXPECT_LE(thinned.size(), 7540u);

    // Every kept point is an original point, in the original order, and the kept points are at
    // least the tolerance apart.
    std::vector<size_t> at;
    size_t next = 0;
    for (PointF p : thinned) {
      while (next < c.contour.size() && (c.contour[next].x != p.x || c.contour[next].y != p.y)) ++next;
      ASSERT_LT(next, c.contour.size());
      at.push_back(next++);
    }
    for (size_t j = 1; j < thinned.size(); ++j) {
      EXPECT_GE(std::hypot(thinned[j].x - thinned[j - 1].x, thinned[j].y - thinned[j - 1].y), kThinningTolerance);
    }
    // Every original point lies within the tolerance of the thinned outline: of the kept edge that
    // replaced it.
    double worst = 0.0;
    for (size_t j = 0; j < thinned.size(); ++j) {
      const PointF a = thinned[j];
      const PointF b = thinned[(j + 1) % thinned.size()];
      const size_t end = j + 1 < at.size() ? at[j + 1] : c.contour.size();
      for (size_t i = at[j]; i < end; ++i) worst = std::max(worst, distanceToSegment(c.contour[i], a, b));
    }
    EXPECT_LT(worst, kThinningTolerance);
  }
}

TEST(ContourThinning, AMillionPointCircleGetsAMeshWellWithinTheBudgetAndKeepsItsLength) {
  SliceOutline slice;
  slice.contours.push_back(circle(500.0, 1'000'000));
  slice.boundsMin = {500.0f, 500.0f};
  slice.boundsMax = {1500.0f, 1500.0f};
  BandSettings inputs;
  inputs.outputHeight = 2000;
  MeshFloats mesh;
  std::vector<float> pathLengths, extents;
  BorderMeshScratch scratch;
  EXPECT_EQ(rebuildBorderMesh({slice}, computeBandGeometry(inputs, bandStyleOf(stylePresets[2])), mesh, pathLengths, extents,
                              scratch),
            0u);
  // Unthinned, the path alone would have two million points and the mesh 24 million vertices;
  // thinned, about 12,600 points of which every one is a straight corner (two path points, twelve
  // vertices each): about 300,000.
  EXPECT_LT(mesh.size() / kBorderVertexFloats, kMeshVertexBudget / 10);
  EXPECT_NEAR(pathLengths[0], kTwoPi * 500.0, 1.0);
}

}  // namespace
}  // namespace fx
