// libFuzzer target: the Advanced Output parser on arbitrary bytes; whatever it returns must hold
// together, since the render thread draws it without checking again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "slices/setup_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto setup = fx::parseSetup(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (setup->error.empty() || setup->error == "xml error") {
    // Positive and finite: everything downstream divides by it. (A file may say 0.5.)
    if (!(setup->compWidth > 0.0) || !(setup->compHeight > 0.0)) __builtin_trap();
    if (!std::isfinite(setup->compWidth) || !std::isfinite(setup->compHeight)) __builtin_trap();
  }
  for (size_t i = 0; i < setup->slices.size(); ++i) {
    const fx::SetupSlice& slice = setup->slices[i];
    if (slice.index != static_cast<int>(i) || slice.polygons.empty() || slice.name.empty()) __builtin_trap();
    if (!std::isfinite(slice.area) || slice.area < 4.0) __builtin_trap();
    for (const fx::Outline& polygon : slice.polygons) {
      if (polygon.size() < 3) __builtin_trap();
      for (const fx::PointF p : polygon) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
        if (p.x < slice.boundsMin.x || p.x > slice.boundsMax.x) __builtin_trap();
      }
    }
  }
  return 0;
}
