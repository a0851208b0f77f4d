#pragma once

#include <cstdint>

namespace fx::stress {

// Time spent inside the GL driver's glDrawArrays, summed over the whole process. A program that
// uses this defines glDrawArrays itself and exports it (linker option
// --export-dynamic-symbol=glDrawArrays), so that a plugin loaded with dlopen calls it instead of
// the driver's; it times the driver's function and calls it. The plugin's own work in a frame is
// then the frame's time less the draw time spent in it.
struct DrawTime {
  int64_t calls = 0;
  double seconds = 0.0;
};
DrawTime drawTimeSoFar();

}  // namespace fx::stress
