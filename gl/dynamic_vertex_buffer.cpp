/*
 * Owns one vertex array and one float buffer whose contents are replaced whole on every upload.
 * The layout is fixed in create, which must run before upload has any effect; release returns the
 * object to its empty state. All calls need a current GL context.
 */
#include "gl/dynamic_vertex_buffer.h"

#include <algorithm>

namespace fx {

// Packs the attributes without padding: counts 2, 1, 1 give byte offsets 0, 8, 12 and a stride of
// 16.
void DynamicVertexBuffer::create(const std::vector<std::uint32_t>& componentCounts) {
  std::vector<VertexAttribute> attributes;
  std::size_t offset = 0;
  for (const std::uint32_t count : componentCounts) {
    attributes.push_back({"", "", static_cast<GLint>(count), offset});
    offset += count * sizeof(float);
  }
  create(attributes.data(), attributes.size(), offset);
}

void DynamicVertexBuffer::create(const VertexAttribute* attributes, std::size_t count, std::size_t strideBytes) {
  release();
  stride_ = static_cast<int>(strideBytes / sizeof(float));
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  capacity_ = kInitialBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  for (std::size_t i = 0; i < count; ++i) {
    const auto location = static_cast<GLuint>(i);
    glEnableVertexAttribArray(location);
    // Records the currently bound buffer in the vertex array, so the buffer must be bound by now;
    // upload can later bind the buffer alone.
    glVertexAttribPointer(location, attributes[i].components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(strideBytes),
                          reinterpret_cast<const void*>(attributes[i].offsetBytes));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DynamicVertexBuffer::upload(const float* floats, size_t count) {
  if (buffer_ == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(float);
  // Grows by half or to the needed size, whichever is larger, and never shrinks here.
  if (capacity_ < bytes) capacity_ = std::max(capacity_ + capacity_ / 2, bytes);
  // Fresh storage on each upload lets the driver avoid waiting for draws that still read the old
  // data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DynamicVertexBuffer::release() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  // Zeroed names make a second release harmless and turn upload into a no-op.
  buffer_ = 0;
  vertexArray_ = 0;
  capacity_ = 0;
}

}  // namespace fx
