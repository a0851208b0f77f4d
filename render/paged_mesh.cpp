#include "render/paged_mesh.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "geometry/border_mesh.h"

namespace fx {
namespace {

constexpr std::size_t kPageFloats = kPageVertices * kBorderVertexFloats;

std::size_t pagesFor(std::size_t floatCount) { return (floatCount + kPageFloats - 1) / kPageFloats; }

}  // namespace

void PagedMesh::begin(std::size_t floatCount) {
  const std::size_t needed = pagesFor(floatCount);
  while (pages_.size() > needed) {
    pages_.back()->release();
    pages_.pop_back();
  }
  floatCount_ = floatCount;
  written_ = 0;
  failed_ = false;
}

bool PagedMesh::writeNextPage(const float* mesh) {
  if (failed_) return false;
  const std::size_t page = written_ / kPageFloats;
  if (page == pages_.size()) {
    // A page joins the list only once its buffer exists, and joining cannot throw then: an
    // allocation that fails on the way leaves neither a page without buffer nor a buffer without
    // page, and the same page is tried again on the next call.
    pages_.reserve(page + 1);
    auto fresh = std::make_unique<DynamicVertexBuffer>();
    fresh->create(kBorderVertexAttributes, std::size(kBorderVertexAttributes), sizeof(BorderVertex));
    pages_.push_back(std::move(fresh));
  }
  const std::size_t count = std::min(kPageFloats, floatCount_ - written_);
  if (!pages_[page]->upload(mesh + written_, count)) {
    failed_ = true;
    return false;
  }
  written_ += count;
  return complete();
}

void PagedMesh::draw() const {
  std::size_t left = vertexCount();
  for (const auto& page : pages_) {
    if (left == 0) break;
    const std::size_t count = std::min(left, kPageVertices);
    glBindVertexArray(page->vertexArray());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    left -= count;
  }
  glBindVertexArray(0);
}

void PagedMesh::draw(std::size_t first, std::size_t count) const {
  const std::size_t end = std::min(first + count, vertexCount());
  while (first < end) {
    const std::size_t page = first / kPageVertices;
    const std::size_t offset = first - page * kPageVertices;
    const std::size_t inPage = std::min(end - first, kPageVertices - offset);
    glBindVertexArray(pages_[page]->vertexArray());
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(offset), static_cast<GLsizei>(inPage));
    first += inPage;
  }
  glBindVertexArray(0);
}

std::size_t PagedMesh::vertexCount() const { return complete() ? floatCount_ / kBorderVertexFloats : 0; }

void PagedMesh::release() {
  for (const auto& page : pages_) page->release();
  pages_.clear();
  floatCount_ = 0;
  written_ = 0;
  failed_ = false;
}

}  // namespace fx
