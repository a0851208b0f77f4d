/*
 * Checks the outlines buildSliceOutlines returns for each kind of layout, as point lists, boxes,
 * centres, numbers and names in output pixels. The generated layouts run from a table: each case
 * passes its counts and gap to the builder, then expectCell compares the first and last cell, so a
 * wrong pitch or a wrong count shows at the far end. The layout that reads a Setup is tested with
 * the one from makeSetup, first for scaling and names, then with setups it can't use, which must
 * fall back to a single full-frame cell.
 */
#include "geometry/slice_layouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fx {
namespace {

struct CellRect {
  float x0, y0, x1, y1;
};

// Positive shoelace area with y down = clockwise on screen, which the mesh needs for outward normals.
float shoelace(const Outline& contour) {
  // Each edge adds a cross product, and the modulo closes the contour from the last point to the
  // first. For (0,0), (w,0), (w,h), (0,h) the edges add 0, wh, wh and 0, so the result is +wh; the
  // same points in reverse order give -wh.
  float area = 0.0f;
  for (size_t i = 0; i < contour.size(); ++i) {
    const PointF a = contour[i];
    const PointF b = contour[(i + 1) % contour.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2.0f;
}

// Expects one rectangle whose points run top left, top right, bottom right, bottom left. The size
// assertions come before the indexing because c[0] to c[3] would otherwise read past a shorter
// contour; a failed one leaves only this helper, not the calling test. The index counts from 0
// while the name counts from 1, so index 2 goes with the name "3".
void expectCell(const SliceOutline& slice, const CellRect& r, int index) {
  ASSERT_EQ(slice.contours.size(), 1u);
  const Outline& c = slice.contours[0];
  ASSERT_EQ(c.size(), 4u);
  EXPECT_FLOAT_EQ(c[0].x, r.x0);
  EXPECT_FLOAT_EQ(c[0].y, r.y0);
  EXPECT_FLOAT_EQ(c[1].x, r.x1);
  EXPECT_FLOAT_EQ(c[1].y, r.y0);
  EXPECT_FLOAT_EQ(c[2].x, r.x1);
  EXPECT_FLOAT_EQ(c[2].y, r.y1);
  EXPECT_FLOAT_EQ(c[3].x, r.x0);
  EXPECT_FLOAT_EQ(c[3].y, r.y1);
  EXPECT_GT(shoelace(c), 0.0f);
  EXPECT_FLOAT_EQ(slice.centre.x, (r.x0 + r.x1) / 2);
  EXPECT_FLOAT_EQ(slice.centre.y, (r.y0 + r.y1) / 2);
  EXPECT_FLOAT_EQ(slice.boundsMin.x, r.x0);
  EXPECT_FLOAT_EQ(slice.boundsMax.y, r.y1);
  EXPECT_EQ(slice.index, index);
  EXPECT_EQ(slice.name, std::to_string(index + 1));
}

struct CellCase {
  const char* label;
  int layout;
  int width, height, columns, rows;
  // A fraction of the output width, also for gaps between rows; the test turns it into the pixels
  // the builder takes.
  float gapFraction;
  size_t expectedCount;
  // First and last emitted cell, with their cell numbers.
  CellRect first;
  // Counted from 0 over all cells of the layout, including those too small to be emitted.
  int firstIndex;
  CellRect last;
  int lastIndex;
};

class CellLayouts : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellLayouts, CellsHaveExpectedPlacementOrderAndNames) {
  const CellCase& c = GetParam();
  const float gapPixels = static_cast<float>(c.width) * c.gapFraction;
  const auto slices = buildSliceOutlines(c.layout, nullptr, c.width, c.height, c.columns, c.rows, gapPixels);
  ASSERT_EQ(slices.size(), c.expectedCount);
  // front() and back() on an empty vector are undefined, so cases that expect no cells end here
  // and leave their rectangles blank.
  if (c.expectedCount == 0) {
    return;
  }
  expectCell(slices.front(), c.first, c.firstIndex);
  expectCell(slices.back(), c.last, c.lastIndex);
}

// Width of one of three columns in 1000 pixels with two gaps of 10 between them, about 326.67. The
// third column therefore starts at 2 * (kThird + 10), about 673.33, and ends at 1000.
constexpr float kThird = (1000.0f - 20.0f) / 3.0f;

// Gaps lie only between cells, so n cells share the length less n - 1 gaps. Four rows in 500
// pixels with a gap of 1000 * 0.01 = 10 are (500 - 30) / 4 = 117.5 high and start every 127.5.
// Cells under 2 pixels are dropped: 60 / 32 = 1.875 leaves none. A count of 500 is cut to 64,
// giving columns of 640 / 64 = 10 pixels, and counts of 0 or -4 act as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CellLayouts,
    ::testing::Values(
        CellCase{"grid3x1", kLayoutGrid, 1000, 500, 3, 1, 0.01f, 3, {0, 0, kThird, 500}, 0,
                 {2 * (kThird + 10), 0, 2 * (kThird + 10) + kThird, 500}, 2},
        CellCase{"grid2x2", kLayoutGrid, 1000, 500, 2, 2, 0.01f, 4, {0, 0, 495, 245}, 0,
                 {505, 255, 1000, 500}, 3},
        CellCase{"grid1x1IgnoresGap", kLayoutGrid, 800, 600, 1, 1, 0.1f, 1, {0, 0, 800, 600}, 0,
                 {0, 0, 800, 600}, 0},
        CellCase{"oneColumnIgnoresGap", kLayoutColumns, 1000, 500, 1, 7, 0.1f, 1, {0, 0, 1000, 500}, 0,
                 {0, 0, 1000, 500}, 0},
        CellCase{"columnsIgnoreRows", kLayoutColumns, 1000, 500, 2, 9, 0.0f, 2, {0, 0, 500, 500}, 0,
                 {500, 0, 1000, 500}, 1},
        CellCase{"rowsUseWidthGap", kLayoutRows, 1000, 500, 4, 4, 0.01f, 4, {0, 0, 1000, 117.5f}, 0,
                 {0, 3 * 127.5f, 1000, 500}, 3},
        CellCase{"oneRowIgnoresGap", kLayoutRows, 1000, 500, 4, 1, 0.05f, 1, {0, 0, 1000, 500}, 0,
                 {0, 0, 1000, 500}, 0},
        CellCase{"fullFrameIgnoresCounts", kLayoutFullFrame, 640, 360, 5, 5, 0.05f, 1,
                 {0, 0, 640, 360}, 0, {0, 0, 640, 360}, 0},
        CellCase{"unknownLayoutIsFullFrame", 9, 640, 360, 5, 5, 0.05f, 1, {0, 0, 640, 360}, 0,
                 {0, 0, 640, 360}, 0},
        CellCase{"negativeLayoutIsFullFrame", -3, 640, 360, 5, 5, 0.05f, 1, {0, 0, 640, 360}, 0,
                 {0, 0, 640, 360}, 0},
        CellCase{"thirtyTwoColumnsTooNarrow", kLayoutColumns, 60, 40, 32, 1, 0.0f, 0, {}, 0, {}, 0},
        CellCase{"columnsClampedTo64", kLayoutColumns, 640, 100, 500, 1, 0.0f, 64, {0, 0, 10, 100}, 0,
                 {630, 0, 640, 100}, 63},
        CellCase{"zeroColumnsReadAsOne", kLayoutGrid, 640, 100, 0, -4, 0.01f, 1, {0, 0, 640, 100}, 0,
                 {0, 0, 640, 100}, 0},
        CellCase{"outputBelowTwoPixels", kLayoutFullFrame, 1, 300, 1, 1, 0.0f, 0, {}, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The gap is 15 * 0.04 = 0.6, so the columns are (15 - 5 * 0.6) / 6 = 2 pixels wide on paper,
// right at the limit. The numbers must come from the cell's place in the grid and not from its
// place in the result, or every cell after the dropped one would be renumbered.
TEST(CellLayouts, SkippedCellKeepsItsNumber) {
  // Six columns of nominally 2 pixels: float rounding leaves the fourth one just under 2 pixels.
  const auto slices = buildSliceOutlines(kLayoutColumns, nullptr, 15, 10, 6, 1, 15.0f * 0.04f);
  std::vector<std::string> names;
  std::vector<int> indices;
  for (const SliceOutline& s : slices) {
    names.push_back(s.name);
    indices.push_back(s.index);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "5", "6"}));
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 4, 5}));
}

// Cells are 100 x 100, so the second slice lies to the right of the first and the fourth opens the
// second row. Numbering by column would put the second slice at (50, 150) instead.
TEST(CellLayouts, GridIsRowMajor) {
  const auto slices = buildSliceOutlines(kLayoutGrid, nullptr, 300, 200, 3, 2, 0.0f);
  ASSERT_EQ(slices.size(), 6u);
  EXPECT_FLOAT_EQ(slices[1].centre.x, 150.0f);
  EXPECT_FLOAT_EQ(slices[1].centre.y, 50.0f);
  EXPECT_FLOAT_EQ(slices[3].centre.x, 50.0f);
  EXPECT_FLOAT_EQ(slices[3].centre.y, 150.0f);
}

// Two slices whose indices, 5 and 2, match neither their positions nor ascending order, so
// renumbering or sorting would show. The first has a rectangle and a separate triangle; the second
// has one contour without points.
Setup makeSetup(double compWidth, double compHeight) {
  Setup setup;
  setup.compWidth = compWidth;
  setup.compHeight = compHeight;
  SetupSlice first;
  first.name = "Left wall";
  first.index = 5;
  first.polygons = {{{0, 0}, {960, 0}, {960, 540}, {0, 540}},
                    {{1200, 600}, {1500, 600}, {1500, 1080}}};
  SetupSlice empty;
  empty.name = "Nothing";
  empty.index = 2;
  empty.polygons = {{}};
  setup.slices = {first, empty};
  return setup;
}

TEST(AdvancedOutputLayout, ScalesCompositionToOutputAndKeepsNamesAndIndices) {
  const fx::Setup setup = makeSetup(1920, 1080);
  const auto slices = buildSliceOutlines(kLayoutAdvancedOutput, &setup, 1280, 720, 3, 1, 12.8f);
  ASSERT_EQ(slices.size(), 2u);
  const SliceOutline& s = slices[0];
  EXPECT_EQ(s.name, "Left wall");
  EXPECT_EQ(s.index, 5);
  ASSERT_EQ(s.contours.size(), 2u);
  // Both axes scale by two thirds here: 1280 / 1920 and 720 / 1080. The triangle's far corner
  // (1500, 1080) lands on (1000, 720), which sets the lower right of the box and puts the centre
  // at (500, 360). The column count and the gap passed above have no effect.
  const float k = static_cast<float>(1280.0 / 1920.0);
  EXPECT_EQ(s.contours[0][1].x, 960.0f * k);
  EXPECT_EQ(s.contours[0][2].y, 540.0f * k);
  EXPECT_EQ(s.contours[1][2].x, 1500.0f * k);
  EXPECT_FLOAT_EQ(s.contours[1][2].y, 720.0f);
  // Bounds and centre span both contours; no flip of y, no offset.
  EXPECT_FLOAT_EQ(s.boundsMin.x, 0.0f);
  EXPECT_FLOAT_EQ(s.boundsMin.y, 0.0f);
  EXPECT_FLOAT_EQ(s.boundsMax.x, 1000.0f);
  EXPECT_FLOAT_EQ(s.boundsMax.y, 720.0f);
  EXPECT_FLOAT_EQ(s.centre.x, 500.0f);
  EXPECT_FLOAT_EQ(s.centre.y, 360.0f);
}

// With no point to widen it, the box keeps its inverted start values, minimum above maximum, and
// the centre stays at the origin. Code that reads these boxes has to expect that.
TEST(AdvancedOutputLayout, SliceWithoutPointsStaysInTheListWithUntouchedBox) {
  const fx::Setup setup = makeSetup(1920, 1080);
  const auto slices = buildSliceOutlines(kLayoutAdvancedOutput, &setup, 1920, 1080, 1, 1, 0.0f);
  ASSERT_EQ(slices.size(), 2u);
  const SliceOutline& s = slices[1];
  EXPECT_EQ(s.name, "Nothing");
  EXPECT_EQ(s.index, 2);
  EXPECT_EQ(s.centre.x, 0.0f);
  EXPECT_EQ(s.centre.y, 0.0f);
  EXPECT_EQ(s.boundsMin.x, 1e30f);
  EXPECT_EQ(s.boundsMax.y, -1e30f);
}

struct FallbackCase {
  const char* label;
  bool hasSetup;
  double compWidth, compHeight;
  bool withSlices;
};

class AdvancedOutputFallback : public ::testing::TestWithParam<FallbackCase> {};

// The 4 x 4 counts and the gap are passed on purpose: a fallback to the grid would return 16 cells
// instead of one. The cell is also numbered and named like a generated one, not after a slice of
// the setup.
TEST_P(AdvancedOutputFallback, UnusableSetupGivesOneFullFrameCell) {
  const FallbackCase& c = GetParam();
  fx::Setup setup = makeSetup(c.compWidth, c.compHeight);
  if (!c.withSlices) {
    setup.slices.clear();
  }
  const auto slices =
      buildSliceOutlines(kLayoutAdvancedOutput, c.hasSetup ? &setup : nullptr, 640, 360, 4, 4, 6.4f);
  ASSERT_EQ(slices.size(), 1u);
  expectCell(slices[0], {0, 0, 640, 360}, 0);
}

// NaN needs a case of its own because a test such as width <= 0 is false for it, and every scaled
// coordinate would become NaN.
INSTANTIATE_TEST_SUITE_P(Table, AdvancedOutputFallback,
                         ::testing::Values(FallbackCase{"noSetup", false, 1920, 1080, true},
                                           FallbackCase{"noSlices", true, 1920, 1080, false},
                                           FallbackCase{"zeroHeight", true, 1920, 0, true},
                                           FallbackCase{"negativeWidth", true, -1920, 1080, true},
                                           FallbackCase{"nanWidth", true, std::nan(""), 1080, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AdvancedOutputLayout, OtherLayoutsIgnoreTheSetup) {
  const fx::Setup setup = makeSetup(1920, 1080);
  const auto slices = buildSliceOutlines(kLayoutColumns, &setup, 1000, 500, 2, 1, 0.0f);
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0].name, "1");
}

}  // namespace
}  // namespace fx
