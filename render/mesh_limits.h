#pragma once

#include <cstddef>

#include "geometry/border_mesh.h"  // kMeshVertexBudget: the most vertices one frame's mesh may hold

namespace fx {

// How much of a geometry the frame that needs it builds itself: twice the mesh of the largest real
// show seen at 4K (about 25,000 vertices), 1.8 MB, a few milliseconds to build and upload. The rest
// of a larger geometry is built on the shared build thread while the previous borders stay on
// screen.
inline constexpr std::size_t kInFrameVertices = 50'000;
// The time bound of the in-frame part, on the work clock (platform/work_clock.h): it catches slices
// that cost more per vertex than usual (many round corners on small cells) on a slow or busy
// machine.
inline constexpr double kInFrameWorkSeconds = 0.008;
// Built in the frame whatever the clock says, about a millisecond: an ordinary small geometry does
// not depend on the clock's resolution or on how the system shares the time.
inline constexpr std::size_t kUntimedVertices = 10'000;
// A mesh reaches the GPU in pages of this many vertices (whole triangles, 4.3 MB), one page per
// frame: a mesh of any size goes up without one large allocation, and every ordinary mesh fits one
// page.
inline constexpr std::size_t kPageVertices = 120'000;
static_assert(kPageVertices % 3 == 0, "a page holds whole triangles");

// The most slices whose mesh is drawn split at the seam windows, two draw calls a slice; a larger
// setup is drawn in one call per page with the seam blend everywhere.
inline constexpr std::size_t kMostSlicesDrawnSplit = 64;

}  // namespace fx
