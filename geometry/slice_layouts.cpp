/*
 * Turns a layout choice into a list of slice outlines in output pixels. A usable setup has its
 * polygons scaled from composition size to output size; every other case becomes a grid of
 * rectangular cells, where a full frame is simply a 1 x 1 grid. Both paths fill the same fields,
 * so a caller need not know which one ran. Nothing is kept between calls, and the setup is only
 * read.
 */
#include "geometry/slice_layouts.h"

#include <algorithm>

namespace fx {
namespace {

bool setupUsable(const Setup* setup) {
  return setup != nullptr && !setup->slices.empty() && setup->compWidth > 0.0 &&
         setup->compHeight > 0.0;
}

// The bounds start inverted (min 1e30, max -1e30), so the first point sets both corners and needs
// no special case.
void includePoint(SliceOutline& slice, PointF p) {
  slice.boundsMin.x = std::min(slice.boundsMin.x, p.x);
  slice.boundsMin.y = std::min(slice.boundsMin.y, p.y);
  slice.boundsMax.x = std::max(slice.boundsMax.x, p.x);
  slice.boundsMax.y = std::max(slice.boundsMax.y, p.y);
}

std::vector<SliceOutline> advancedOutputSlices(const Setup& setup, int width, int height) {
  // The quotient is formed in double, then used as a float like every other output coordinate.
  const float sx = static_cast<float>(static_cast<double>(width) / setup.compWidth);
  const float sy = static_cast<float>(static_cast<double>(height) / setup.compHeight);
  std::vector<SliceOutline> result;
  result.reserve(setup.slices.size());
  for (const SetupSlice& source : setup.slices) {
    SliceOutline slice;
    slice.name = source.name;
    slice.index = source.index;
    slice.contours.reserve(source.polygons.size());
    // A slice without points keeps its inverted bounds and default centre, since averaging those
    // bounds would mean nothing. It is still added, so later slices keep their place in the list.
    bool anyPoint = false;
    for (const Outline& polygon : source.polygons) {
      Outline contour;
      contour.reserve(polygon.size());
      for (PointF p : polygon) {
        const PointF scaled{p.x * sx, p.y * sy};
        contour.push_back(scaled);
        includePoint(slice, scaled);
        anyPoint = true;
      }
      slice.contours.push_back(std::move(contour));
    }
    if (anyPoint) {
      slice.centre = {(slice.boundsMin.x + slice.boundsMax.x) / 2.0f,
                      (slice.boundsMin.y + slice.boundsMax.y) / 2.0f};
    }
    result.push_back(std::move(slice));
  }
  return result;
}

struct CellGrid {
  int columns = 1;
  int rows = 1;
  float gap = 0.0f;
};

// Clamping comes first, so the single-cell tests see the final counts: 0 columns become 1 and lose
// the gap. Zeroing the gap there also matters for a NaN gap, because 0 * NaN is still NaN and
// would drop the only cell.
CellGrid chooseGrid(int layout, int columns, int rows, float gapPixels) {
  columns = std::clamp(columns, 1, 64);
  rows = std::clamp(rows, 1, 64);
  switch (layout) {
    case kLayoutGrid:
      return {columns, rows, columns * rows == 1 ? 0.0f : gapPixels};
    case kLayoutColumns:
      return {columns, 1, columns == 1 ? 0.0f : gapPixels};
    case kLayoutRows:
      return {1, rows, rows == 1 ? 0.0f : gapPixels};
    default:
      return {1, 1, 0.0f};
  }
}

std::vector<SliceOutline> cellSlices(const CellGrid& grid, int width, int height) {
  const float g = grid.gap;
  // Gaps lie only between cells. Width 1920 with 4 columns and a gap of 40 gives (1920 - 120) / 4
  // = 450, with cells starting at 0, 490, 980 and 1470, the last ending at 1920. Gaps wider than
  // the output make this negative, and the size test below then drops the cells.
  const float cw = (static_cast<float>(width) - static_cast<float>(grid.columns - 1) * g) /
                   static_cast<float>(grid.columns);
  const float ch = (static_cast<float>(height) - static_cast<float>(grid.rows - 1) * g) /
                   static_cast<float>(grid.rows);
  std::vector<SliceOutline> result;
  result.reserve(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
  for (int r = 0; r < grid.rows; ++r) {
    const float y0 = static_cast<float>(r) * (ch + g);
    const float y1 = y0 + ch;
    for (int c = 0; c < grid.columns; ++c) {
      const float x0 = static_cast<float>(c) * (cw + g);
      const float x1 = x0 + cw;
      // Counted row by row before the size test, so a dropped cell still uses up its number.
      const int cell = r * grid.columns + c;
      // Written as a negated test so that NaN sizes (a NaN gap) also drop the cell.
      if (!(x1 - x0 >= 2.0f && y1 - y0 >= 2.0f)) {
        continue;
      }
      SliceOutline slice;
      slice.contours.push_back(Outline{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
      slice.centre = {(x0 + x1) / 2.0f, (y0 + y1) / 2.0f};
      slice.boundsMin = {x0, y0};
      slice.boundsMax = {x1, y1};
      slice.index = cell;
      slice.name = std::to_string(cell + 1);
      result.push_back(std::move(slice));
    }
  }
  return result;
}

}  // namespace

std::vector<SliceOutline> buildSliceOutlines(int layout, const Setup* setup, int width, int height,
                                             int columns, int rows, float gapPixels) {
  if (layout == kLayoutAdvancedOutput && setupUsable(setup)) {
    return advancedOutputSlices(*setup, width, height);
  }
  return cellSlices(chooseGrid(layout, columns, rows, gapPixels), width, height);
}

}  // namespace fx
