#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fx {

// One vertex attribute as a buffer holds it: its location is its place in the list.
struct VertexAttribute {
  const char* name;      // the vertex shader's name for it
  const char* glslType;  // float, vec2, ...
  GLint components;      // floats
  std::size_t offsetBytes;  // from the start of the vertex
};

// A growable streaming vertex buffer of interleaved floats with its vertex array. Every upload
// orphans the data store, so the driver never waits for the previous frame's draw; the store grows
// by half (or straight to the size needed) and never shrinks.
class DynamicVertexBuffer {
 public:
  static constexpr std::uint64_t kInitialBytes = 4096;

  DynamicVertexBuffer() = default;
  // No GL call here: GL objects are released only through release(), on the GL thread.
  ~DynamicVertexBuffer() = default;
  DynamicVertexBuffer(const DynamicVertexBuffer&) = delete;
  DynamicVertexBuffer& operator=(const DynamicVertexBuffer&) = delete;

  // componentCounts[i] floats at attribute location i, interleaved in list order.
  void create(const std::vector<std::uint32_t>& componentCounts);
  // attributes[i] at location i, vertices strideBytes apart.
  void create(const VertexAttribute* attributes, std::size_t count, std::size_t strideBytes);
  void upload(const float* floats, size_t count);
  void release();

  GLuint vertexArray() const { return vertexArray_; }
  GLuint buffer() const { return buffer_; }
  std::uint64_t capacity() const { return capacity_; }
  // Floats per vertex.
  int stride() const { return stride_; }

 private:
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
  std::uint64_t capacity_ = 0;
  int stride_ = 0;
};

}  // namespace fx
