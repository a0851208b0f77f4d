#pragma once

#include <cstddef>
#include <type_traits>

#include "gl/dynamic_vertex_buffer.h"

namespace fx {

// One vertex of the border mesh: nine consecutive floats, stride 36 bytes. Its attributes, in
// location order, are kBorderVertexAttributes below: the vertex buffer's layout and the vertex
// shader's attribute declarations both come from that list.
struct BorderVertex {
  float pos[2];          // aPos: output pixels, y down
  float u;               // aU: arc length along the path
  float v;               // aV: offset across the band, + outside, - inside, 0 on the outline
  float normal[2];       // aN: unit outward normal
  float cornerDistance;  // aCD: signed arc-length distance to the nearest corner
  float halfSide;        // aHL: half the arc length of the side
  float slice;           // aSlice: slice number as a float
};

inline constexpr size_t kBorderVertexFloats = 9;
static_assert(sizeof(BorderVertex) == kBorderVertexFloats * sizeof(float));
static_assert(std::is_trivially_copyable_v<BorderVertex> && std::is_standard_layout_v<BorderVertex>);

inline constexpr VertexAttribute kBorderVertexAttributes[] = {
    {"aPos", "vec2", 2, offsetof(BorderVertex, pos)},
    {"aU", "float", 1, offsetof(BorderVertex, u)},
    {"aV", "float", 1, offsetof(BorderVertex, v)},
    {"aN", "vec2", 2, offsetof(BorderVertex, normal)},
    {"aCD", "float", 1, offsetof(BorderVertex, cornerDistance)},
    {"aHL", "float", 1, offsetof(BorderVertex, halfSide)},
    {"aSlice", "float", 1, offsetof(BorderVertex, slice)},
};

}  // namespace fx
