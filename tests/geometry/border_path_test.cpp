#include "geometry/border_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fx {
namespace {

constexpr float kPi = 3.14159265f;

// Clockwise on screen (y down): top-left, top-right, bottom-right, bottom-left.
const Outline kRect = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};

float distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Path {
  std::vector<PathPoint> points;
  std::vector<float> corners;
  float length = 0.0f;
};

Path build(const Outline& polygon, float radius, float inner = 10.0f, float outer = 5.0f) {
  Path path;
  path.length = buildBorderPath(polygon, radius, inner, outer, path.points, path.corners);
  return path;
}

std::vector<const PathPoint*> pointsOfVertex(const Path& path, int vertexId) {
  std::vector<const PathPoint*> result;
  for (const PathPoint& p : path.points) {
    if (p.vertexId == vertexId) {
      result.push_back(&p);
    }
  }
  return result;
}

TEST(BorderPath, SharpRectangle) {
  const Path path = build(kRect, 0.0f);
  EXPECT_FLOAT_EQ(path.length, 300.0f);
  // Four midpoints, five points per corner (t = pi/2, N = 4), and the closing copy.
  ASSERT_EQ(path.points.size(), 4u + 4u * 5u + 1u);
  // The path starts at the midpoint of the edge from the last vertex to the first.
  EXPECT_EQ(path.points.front().vertexId, -1);
  EXPECT_FLOAT_EQ(path.points.front().position.x, 0.0f);
  EXPECT_FLOAT_EQ(path.points.front().position.y, 25.0f);
  EXPECT_FLOAT_EQ(path.points.front().normal.x, -1.0f);
  EXPECT_FLOAT_EQ(path.points.back().position.y, 25.0f);
  EXPECT_EQ(path.points.back().vertexId, -1);

  ASSERT_EQ(path.corners.size(), 4u);
  const float expectedCorners[] = {25, 125, 175, 275};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(path.corners[i], expectedCorners[i]);
  }

  // Corner at the top-left vertex: all points on the vertex, normals fanning from left to up.
  const auto corner = pointsOfVertex(path, 0);
  ASSERT_EQ(corner.size(), 5u);
  for (size_t i = 0; i < corner.size(); ++i) {
    const float angle = kPi + static_cast<float>(i) * kPi / 8.0f;  // from (-1, 0) towards (0, -1)
    EXPECT_NEAR(corner[i]->position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(corner[i]->position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(corner[i]->normal.x, std::cos(angle), 1e-5f);
    EXPECT_NEAR(corner[i]->normal.y, std::sin(angle), 1e-5f);
    // The inner side meets in the miter point 10 / cos 45 deg inside the corner.
    ASSERT_TRUE(corner[i]->hasInnerOverride);
    EXPECT_FALSE(corner[i]->hasOuterOverride);
    EXPECT_NEAR(corner[i]->innerOverride.x, 10.0f, 1e-4f);
    EXPECT_NEAR(corner[i]->innerOverride.y, 10.0f, 1e-4f);
    EXPECT_NEAR(distance(corner[i]->innerOverride, {0, 0}), 14.142136f, 1e-4f);
  }
}

TEST(BorderPath, RoundRectangle) {
  const Path path = build(kRect, 20.0f);
  const float chord = 2.0f * 20.0f * std::sin(kPi / 20.0f);  // five segments of 18 degrees
  EXPECT_NEAR(path.length, 300.0f - 8.0f * 20.0f + 4.0f * 5.0f * chord, 1e-3f);
  EXPECT_NEAR(path.length, 265.15f, 0.01f);
  for (int vertex = 0; vertex < 4; ++vertex) {
    EXPECT_EQ(pointsOfVertex(path, vertex).size(), 6u);
  }
  // Top-left arc: a quarter circle of radius 20 around (20, 20), from (0, 20) to (20, 0).
  const auto corner = pointsOfVertex(path, 0);
  EXPECT_NEAR(corner.front()->position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(corner.front()->position.y, 20.0f, 1e-4f);
  EXPECT_NEAR(corner.back()->position.x, 20.0f, 1e-4f);
  EXPECT_NEAR(corner.back()->position.y, 0.0f, 1e-4f);
  for (const PathPoint* p : corner) {
    EXPECT_NEAR(distance(p->position, {20, 20}), 20.0f, 1e-4f);
    // Radius 20 exceeds the inner extent 10: no miter needed.
    EXPECT_FALSE(p->hasInnerOverride);
  }
}

TEST(BorderPath, RoundCornerNarrowerThanInnerExtentGetsMiter) {
  const Path path = build(kRect, 4.0f, 10.0f, 5.0f);
  for (const PathPoint* p : pointsOfVertex(path, 2)) {
    ASSERT_TRUE(p->hasInnerOverride);
    EXPECT_NEAR(p->innerOverride.x, 90.0f, 1e-4f);
    EXPECT_NEAR(p->innerOverride.y, 40.0f, 1e-4f);
  }
}

struct RadiusFitCase {
  const char* label;
  Outline polygon;
  float radius;
  float expectedRadius;  // fitted D at vertex 1
  float tangentFactor;   // tan of half the turn at vertex 1
};

class RadiusFit : public ::testing::TestWithParam<RadiusFitCase> {};

// The arc starts at the tangent point k_t * D before the vertex on the incoming edge.
TEST_P(RadiusFit, ArcStartsAtTheFittedTangentPoint) {
  const RadiusFitCase& c = GetParam();
  const Path path = build(c.polygon, c.radius);
  const auto corner = pointsOfVertex(path, 1);
  ASSERT_FALSE(corner.empty());
  EXPECT_NEAR(distance(corner.front()->position, c.polygon[1]), c.tangentFactor * c.expectedRadius, 1e-3f);
  EXPECT_NEAR(distance(corner.back()->position, c.polygon[1]), c.tangentFactor * c.expectedRadius, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RadiusFit,
    ::testing::Values(
        RadiusFitCase{"fits", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 20.0f, 20.0f, 1.0f},
        RadiusFitCase{"shortEdgeLimits", {{0, 0}, {100, 0}, {100, 10}, {0, 10}}, 20.0f, 5.0f, 1.0f},
        // 60 degree interior angle of an equilateral triangle: turn 120 degrees, tan 60 = sqrt 3.
        RadiusFitCase{"sharpTriangle", {{0, 0}, {60, 0}, {30, 51.961524f}}, 50.0f, 30.0f / 1.7320508f,
                      1.7320508f},
        RadiusFitCase{"gentleTurn", {{0, 0}, {100, 0}, {200, 100}, {0, 100}}, 10.0f, 10.0f,
                      std::tan(kPi / 8.0f)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BorderPath, RepeatedPointDropsBothCopies) {
  const Outline polygon = {{0, 0}, {100, 0}, {100, 0}, {100, 50}, {0, 50}};
  const Path path = build(polygon, 0.0f);
  EXPECT_TRUE(pointsOfVertex(path, 1).empty());
  EXPECT_TRUE(pointsOfVertex(path, 2).empty());
  EXPECT_EQ(path.corners.size(), 3u);
  // Straight from the top-left corner to the midpoint of the right edge.
  const auto corner = pointsOfVertex(path, 0);
  const PathPoint* after = corner.back() + 1;
  EXPECT_EQ(after->vertexId, -1);
  EXPECT_FLOAT_EQ(after->position.x, 100.0f);
  EXPECT_FLOAT_EQ(after->position.y, 25.0f);
  EXPECT_NEAR(path.length, 175.0f + std::hypot(100.0f, 25.0f), 1e-3f);
}

TEST(BorderPath, CollinearVertexIsOneStraightPointAndACorner) {
  const Outline polygon = {{0, 0}, {40, 0}, {100, 0}, {100, 50}, {0, 50}};
  const Path path = build(polygon, 0.0f);
  const auto straight = pointsOfVertex(path, 1);
  ASSERT_EQ(straight.size(), 1u);
  EXPECT_FLOAT_EQ(straight[0]->position.x, 40.0f);
  EXPECT_FLOAT_EQ(straight[0]->normal.y, -1.0f);
  EXPECT_FALSE(straight[0]->hasInnerOverride);
  EXPECT_FLOAT_EQ(path.length, 300.0f);
  ASSERT_EQ(path.corners.size(), 5u);
  EXPECT_FLOAT_EQ(path.corners[1], 65.0f);
}

TEST(BorderPath, HairpinUsesTheFixedTangent) {
  // The turn at vertex 1 is almost 180 degrees (half angle above 1.55).
  const Outline polygon = {{0, 0}, {100, 0}, {0, 1}};
  const Path path = build(polygon, 20.0f);
  const auto corner = pointsOfVertex(path, 1);
  EXPECT_EQ(corner.size(), 9u);  // N = 8
  const float fitted = 0.5f * 100.0f / 48.078373f;
  EXPECT_NEAR(distance(corner.front()->position, polygon[1]), 48.078373f * fitted, 1e-2f);
}

TEST(BorderPath, CounterClockwiseContourGetsInwardNormals) {
  const Outline ccw = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
  const Path path = build(ccw, 0.0f);
  ASSERT_GT(path.length, 0.0f);
  for (const PathPoint& p : path.points) {
    const PointF ahead{p.position.x + p.normal.x, p.position.y + p.normal.y};
    EXPECT_TRUE(ahead.x > -1e-4f && ahead.x < 100.0001f && ahead.y > -1e-4f && ahead.y < 50.0001f)
        << "normal at (" << p.position.x << ", " << p.position.y << ") points outside";
  }
  // Turning the other way, the corners get the outer miter instead of the inner one.
  EXPECT_TRUE(pointsOfVertex(path, 0).front()->hasOuterOverride);
  EXPECT_FALSE(pointsOfVertex(path, 0).front()->hasInnerOverride);
}

struct NoPathCase {
  const char* label;
  Outline polygon;
};

class NoPath : public ::testing::TestWithParam<NoPathCase> {};

TEST_P(NoPath, GivesZeroLength) {
  const Path path = build(GetParam().polygon, 10.0f);
  EXPECT_EQ(path.length, 0.0f);
  EXPECT_TRUE(path.corners.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoPath,
    ::testing::Values(NoPathCase{"empty", {}}, NoPathCase{"twoPoints", {{0, 0}, {10, 0}}},
                      NoPathCase{"allSame", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
                      NoPathCase{"nearlySame", {{5, 5}, {5.00001f, 5}, {5, 5.00001f}}},
                      NoPathCase{"nonFinite", {{0, 0}, {INFINITY, 0}, {NAN, 50}, {0, 50}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BorderPath, SingleSurvivingCornerStillMakesAPath) {
  // Every vertex but the first touches a zero-length edge.
  const Outline polygon = {{0, 0}, {100, 0}, {100, 0}, {50, 80}, {50, 80}};
  const Path path = build(polygon, 0.0f);
  ASSERT_GT(path.length, 0.0f);
  ASSERT_EQ(path.corners.size(), 1u);
  EXPECT_FLOAT_EQ(halfSideLength(0.0f, path.length, path.corners), path.length / 2);
  EXPECT_FLOAT_EQ(cornerDistance(1.0f, path.length, path.corners), 1.0f - path.corners[0]);
}

TEST(CornerMeasures, SingleCornerWrapsAroundThePath) {
  const std::vector<float> corners = {10.0f};
  EXPECT_FLOAT_EQ(cornerDistance(90.0f, 100.0f, corners), -20.0f);
  EXPECT_FLOAT_EQ(cornerDistance(30.0f, 100.0f, corners), 20.0f);
  EXPECT_FLOAT_EQ(halfSideLength(90.0f, 100.0f, corners), 50.0f);
}

struct MeasureCase {
  float s;
  float cd;
  float hl;
};

class CornerMeasures : public ::testing::TestWithParam<MeasureCase> {};

// Corners of the sharp 100 x 50 rectangle path.
TEST_P(CornerMeasures, RectangleCorners) {
  const std::vector<float> corners = {25, 125, 175, 275};
  const MeasureCase& c = GetParam();
  EXPECT_FLOAT_EQ(cornerDistance(c.s, 300.0f, corners), c.cd) << "s = " << c.s;
  EXPECT_FLOAT_EQ(halfSideLength(c.s, 300.0f, corners), c.hl) << "s = " << c.s;
}

INSTANTIATE_TEST_SUITE_P(Table, CornerMeasures,
                         ::testing::Values(MeasureCase{0, -25, 25}, MeasureCase{25, 0, 50},
                                           MeasureCase{74, 49, 50},
                                           // Equidistant: the earlier candidate wins.
                                           MeasureCase{75, 50, 50}, MeasureCase{76, -49, 50},
                                           MeasureCase{150, 25, 25}, MeasureCase{290, 15, 25},
                                           MeasureCase{300, -25, 25}));

TEST(CornerMeasures, WithoutCorners) {
  EXPECT_EQ(cornerDistance(12.0f, 80.0f, {}), kNoCornerDistance);
  EXPECT_EQ(halfSideLength(12.0f, 80.0f, {}), 40.0f);
}

TEST(CornerMeasures, CloseCornersGiveAtLeastOne) {
  EXPECT_EQ(halfSideLength(10.2f, 80.0f, {10.0f, 10.5f}), 1.0f);
}

}  // namespace
}  // namespace fx

namespace fx {
namespace {

// The binary-search measures used for the mesh must give bit-identical results to the plain
// definition, ties (equal distances to two corners, or across the path's wrap) included.
TEST(CornerMeasures, SortedLookupMatchesTheDefinition) {
  uint32_t seed = 12345u;
  const auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  size_t compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const size_t count = 1 + next() % 24;
    std::vector<float> corners;
    // Small integers make equal distances frequent; a tight cluster of corners on a long path
    // makes a corner and its wrapped copy equally near, all corners in one place makes every
    // corner equally near; fractions test the general case.
    const int kind = trial % 4;
    float position = 0.0f;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t r = next();
      if (kind == 0) {
        position += static_cast<float>(r % 6);
      } else if (kind == 1) {
        position += static_cast<float>(r % 2);
      } else if (kind == 2) {
        position += static_cast<float>(r % 100000) / 997.0f;
      } else if (i == 0) {
        position = static_cast<float>(r % 50);
      }
      corners.push_back(position);
    }
    const float tail = kind == 0 ? static_cast<float>(next() % 6)
                                 : (kind == 2 ? 0.37f : static_cast<float>(10 + next() % 40));
    const float length = position + tail;
    for (int k = 0; k <= 80; ++k) {
      const float s = length * static_cast<float>(k) / 80.0f;
      for (float at : {s, std::floor(s), std::round(s * 2.0f) / 2.0f, std::nextafter(s, 0.0f)}) {
        const float expectedCd = cornerDistance(at, length, corners);
        const float expectedHl = halfSideLength(at, length, corners);
        ASSERT_EQ(cornerDistanceSorted(at, length, corners), expectedCd)
            << "s " << at << " length " << length << " corners " << corners.size();
        ASSERT_EQ(halfSideLengthSorted(at, length, corners), expectedHl);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0u);
}

TEST(CornerMeasures, SortedLookupOnRealPaths) {
  // A traced ellipse-like mask: many gentle corners.
  Outline polygon;
  for (int i = 0; i < 90; ++i) {
    const float a = 6.2831855f * static_cast<float>(i) / 90.0f;
    polygon.push_back({300.0f + 200.0f * std::cos(a), 200.0f + 120.0f * std::sin(a)});
  }
  std::vector<PathPoint> points;
  std::vector<float> corners;
  const float length = buildBorderPath(polygon, 6.0f, 10.0f, 5.0f, points, corners);
  ASSERT_GT(length, 0.0f);
  ASSERT_EQ(corners.size(), 90u);
  for (const PathPoint& p : points) {
    ASSERT_EQ(cornerDistanceSorted(p.s, length, corners), cornerDistance(p.s, length, corners));
    ASSERT_EQ(halfSideLengthSorted(p.s, length, corners), halfSideLength(p.s, length, corners));
  }
}

}  // namespace
}  // namespace fx
