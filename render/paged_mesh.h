#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "gl/dynamic_vertex_buffer.h"
#include "render/mesh_limits.h"

namespace fx {

// A border mesh on the GPU in pages: buffers of at most kPageVertices vertices each
// (render/mesh_limits.h), written one page at a time and drawn with one draw call per page in order,
// which blends exactly as one draw of the whole mesh would. A single large store takes the driver
// far longer to allocate than a page, so a mesh of any size goes up without one.
class PagedMesh {
 public:
  PagedMesh() = default;
  // No GL call here: pages are released only through release(), on the GL thread.
  ~PagedMesh() = default;
  PagedMesh(const PagedMesh&) = delete;
  PagedMesh& operator=(const PagedMesh&) = delete;

  // Starts writing a mesh of `floatCount` floats (kBorderVertexFloats per vertex); pages beyond
  // what it needs are freed.
  void begin(std::size_t floatCount);
  // Writes the next page of `mesh` (the same mesh as given to begin) and tells whether the whole
  // mesh is written now. An empty mesh is complete at once.
  bool writeNextPage(const float* mesh);
  bool complete() const { return written_ == floatCount_; }
  // The GPU could not store a page: the mesh stays incomplete, and nothing more is written until
  // the next begin.
  bool failed() const { return failed_; }

  // Draws every page, as GL_TRIANGLES with the program and state the caller has set.
  void draw() const;
  // Draws `count` vertices from vertex `first` on, across pages as they fall.
  void draw(std::size_t first, std::size_t count) const;
  std::size_t vertexCount() const;

  void release();

 private:
  std::vector<std::unique_ptr<DynamicVertexBuffer>> pages_;
  std::size_t floatCount_ = 0;
  std::size_t written_ = 0;
  bool failed_ = false;
};

}  // namespace fx
