#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "gl/dynamic_vertex_buffer.h"

namespace fx {

// A border mesh on the GPU in pages: buffers of at most kPageVertices vertices each, written one
// page at a time and drawn with one draw call per page in order (which blends exactly as one draw
// of the whole mesh would). A mesh of any size reaches the GPU without one large allocation: on
// llvmpipe here a single 144 MB store took 1.1 to 1.5 s to allocate, a page 10 to 30 ms (fresh
// memory, the machine under load). Every ordinary mesh fits one page: one buffer, one draw call.
class PagedMesh {
 public:
  // Whole triangles, 4.3 MB.
  static constexpr std::size_t kPageVertices = 120'000;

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
  std::size_t vertexCount() const;

  void release();

 private:
  std::vector<std::unique_ptr<DynamicVertexBuffer>> pages_;
  std::size_t floatCount_ = 0;
  std::size_t written_ = 0;
  bool failed_ = false;
};

}  // namespace fx
