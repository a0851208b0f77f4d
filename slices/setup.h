#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fx {

// A point in composition or output pixels (x right, y down).
struct PointF {
  float x = 0.0f;
  float y = 0.0f;
};

// One closed polygon; the last point joins back to the first and is not repeated.
using Outline = std::vector<PointF>;

struct Vec2d {
  double x = 0.0;
  double y = 0.0;
};

// One usable slice of an Advanced Output file, outlines in composition pixels.
struct SetupSlice {
  std::string name;
  std::string screen;
  int32_t index = 0;
  std::vector<Outline> polygons;
  Vec2d boundsMin;
  Vec2d boundsMax;
  PointF center;
  double area = 0.0;
  bool isPolygon = false;
  bool masked = false;
};

// One parsed Advanced Output file. Built by parseSetup, completed by the slice source worker, then
// shared read-only (never changed again) between the worker and every plugin instance.
struct Setup {
  std::string path;
  std::string name;
  bool isCurrent = false;
  int64_t modifiedTime = 0;
  double compWidth = 0.0;
  double compHeight = 0.0;
  std::vector<SetupSlice> slices;
  uint64_t hash = 0;
  std::string error;
  // The root ScreenSetup's presetFile attribute: current hosts keep only this stub in the
  // configuration in use, naming the preset that is actually in use.
  std::string presetFile;
};

using SetupPtr = std::shared_ptr<const Setup>;

}  // namespace fx
