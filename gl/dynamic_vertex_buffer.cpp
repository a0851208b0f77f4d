#include "gl/dynamic_vertex_buffer.h"

#include <algorithm>

namespace fx {
namespace {

std::uint64_t gStoreBytesOverride = 0;

}  // namespace

void DynamicVertexBuffer::overrideStoreBytes(std::uint64_t bytes) { gStoreBytesOverride = bytes; }

void DynamicVertexBuffer::create(const std::vector<std::uint32_t>& componentCounts) {
  release();
  componentCounts_ = componentCounts;
  stride_ = 0;
  for (const std::uint32_t count : componentCounts_) stride_ += static_cast<int>(count);
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  capacity_ = kInitialBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  const GLsizei strideBytes = static_cast<GLsizei>(stride_) * static_cast<GLsizei>(sizeof(float));
  size_t offsetFloats = 0;
  for (size_t i = 0; i < componentCounts_.size(); ++i) {
    const auto location = static_cast<GLuint>(i);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, static_cast<GLint>(componentCounts_[i]), GL_FLOAT, GL_FALSE, strideBytes,
                          reinterpret_cast<const void*>(offsetFloats * sizeof(float)));
    offsetFloats += componentCounts_[i];
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool DynamicVertexBuffer::upload(const float* floats, size_t count) {
  if (buffer_ == 0) return false;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(float);
  if (capacity_ < bytes) capacity_ = std::max(capacity_ + capacity_ / 2, bytes);
  const std::uint64_t asked = gStoreBytesOverride != 0 ? gStoreBytesOverride : capacity_;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(asked), nullptr, GL_STREAM_DRAW);
  // A store the driver could not allocate shows in its size. glGetError would tell too, but it
  // would also take the host's own pending errors away from the host.
  GLint64 stored = 0;
  glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &stored);
  const bool whole = stored >= 0 && static_cast<std::uint64_t>(stored) == asked;
  if (whole) {
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats);
  } else {
    // What the store really holds now; the next upload grows it again from there.
    capacity_ = stored > 0 ? static_cast<std::uint64_t>(stored) : 0;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return whole;
}

void DynamicVertexBuffer::release() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  buffer_ = 0;
  vertexArray_ = 0;
  capacity_ = 0;
}

}  // namespace fx
