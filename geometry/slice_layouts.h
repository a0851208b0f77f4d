#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "slices/setup.h"

namespace fx {

// Option indices of the "Layout" parameter.
enum LayoutIndex : int {
  kLayoutAdvancedOutput = 0,
  kLayoutFullFrame = 1,
  kLayoutGrid = 2,
  kLayoutColumns = 3,
  kLayoutRows = 4,
};

// One slice in output pixels (x right, y down, origin top-left). Its position in the list built by
// buildSliceOutlines is its slice number everywhere: mesh attribute, slice data column and the
// number (from 1) that "Only Slices" refers to.
struct SliceOutline {
  std::vector<Outline> contours;  // clockwise on screen, no repeated closing point
  PointF centre;                  // middle of the bounding box of all points
  PointF boundsMin{1e30f, 1e30f};
  PointF boundsMax{-1e30f, -1e30f};
  int32_t index = 0;  // Advanced Output: the setup slice's index; cells: the cell number from 0
  std::string name;   // Advanced Output: the slice's name; cells: "1", "2", ...
};

// The ordered slice list for one output size.
//   layout     readOption("Layout")
//   setup      the Advanced Output setup for this output size, or nullptr; read only
//   width/height  outputWidth / outputHeight in pixels
//   columns/rows  readOption("Columns") / readOption("Rows"); clamped to [1, 64] here
//   gapPixels  width * "Gap" as a 32-bit float
// Advanced Output without a usable setup (none, no slice, composition size not positive) and any
// unknown layout give one full-frame cell. Cells smaller than 2 pixels are left out but keep their
// number.
std::vector<SliceOutline> buildSliceOutlines(int layout, const Setup* setup, int width, int height,
                                             int columns, int rows, float gapPixels);

}  // namespace fx
