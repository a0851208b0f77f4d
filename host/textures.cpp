/*
 * Gives a headless host the GL images it works with: a target to render into and read back, an
 * input picture inside a possibly larger texture, and a four-sample target that is resolved into
 * an ordinary one. Pixels in memory have the top row first while GL counts rows from the bottom,
 * so flipRows runs on both upload and readback. GL objects are made in the constructors and
 * deleted in the destructors, so the context must be current for both. Several calls change the
 * framebuffer binding, viewport or pixel alignment without restoring them, so callers bind what
 * they need afterwards.
 */
#include "host/textures.h"

#include <algorithm>
#include <cstring>

namespace fx::host {
namespace {

// Swaps row y with row height - 1 - y in place, so the vector must hold width * height * 4 values.
// With 3 rows only rows 0 and 2 are exchanged and the middle one stays.
template <typename T>
void flipRows(std::vector<T>& pixels, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  }
}

}  // namespace

// A size that is not positive returns before any GL object is made. Otherwise framebuffer 0 is
// bound at the end, while the viewport stays at this target's size because clear() sets it.
RenderTarget::RenderTarget(int width, int height, Format format) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  const bool isFloat = format == Format::Rgba32F;
  glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA,
               isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmap levels; with level 0 alone the texture would be
  // incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  valid_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The storage was allocated without data, so its contents are undefined until this clear.
  if (valid_) clear(0.0f, 0.0f, 0.0f, 0.0f);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

ff::ViewportStruct RenderTarget::viewport() const {
  return {0, 0, static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_)};
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

// Leaves the target bound with its viewport set; only the clear colour goes back to GL's default.
void RenderTarget::clear(float r, float g, float b, float a) const {
  bind();
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// The result has the full size even for an invalid target, then filled with zeros; negative sizes
// count as 0.
std::vector<std::uint8_t> RenderTarget::readRgba8() const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width_, 0)) * std::max(height_, 0) * 4);
  if (!valid_) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  flipRows(pixels, width_, height_);
  return pixels;
}

std::vector<float> RenderTarget::readRgba32F() const {
  std::vector<float> pixels(static_cast<std::size_t>(std::max(width_, 0)) * std::max(height_, 0) * 4);
  if (!valid_) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // A row of float RGBA is a multiple of 16 bytes, so an alignment of 4 adds no padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_FLOAT, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  flipRows(pixels, width_, height_);
  return pixels;
}

// A hardware size that is not positive falls back to the picture size, and a smaller one is raised
// to it: width 100 with hardware width 64 gives 100, with 128 gives 128. The hardware sizes read
// width_ and height_, which must therefore be declared before them.
InputTexture::InputTexture(int width, int height, const std::vector<std::uint8_t>& rgba, int hardwareWidth,
                           int hardwareHeight)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      hardwareWidth_(std::max(hardwareWidth > 0 ? hardwareWidth : width, width_)),
      hardwareHeight_(std::max(hardwareHeight > 0 ? hardwareHeight : height, height_)) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The unused part of the hardware texture is black, as a host's padding would be.
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(hardwareWidth_) * hardwareHeight_ * 4, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hardwareWidth_, hardwareHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               zeros.data());
  const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * 4;
  // When rgba is too short the whole texture stays black; surplus bytes are ignored.
  if (width_ > 0 && height_ > 0 && rgba.size() >= bytes) {
    // GL's row 0 is the bottom one: upload the picture flipped.
    std::vector<std::uint8_t> flipped(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
    flipRows(flipped, width_, height_);
    // The picture starts at texel (0, 0), so one 100 wide in a 128 wide texture ends at coordinate
    // 0.78125.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  record_ = {static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_),
             static_cast<std::uint32_t>(hardwareWidth_), static_cast<std::uint32_t>(hardwareHeight_), texture_};
}

// Leaves its own framebuffer bound when done, unlike RenderTarget's constructor.
MultisampledTarget::MultisampledTarget(int width, int height, float r, float g, float b, float a)
    : width_(width), height_(height) {
  glGenRenderbuffers(1, &samples_);
  glBindRenderbuffer(GL_RENDERBUFFER, samples_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samples_);
  valid_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (valid_) {
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  }
}

MultisampledTarget::~MultisampledTarget() {
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (samples_ != 0) glDeleteRenderbuffers(1, &samples_);
}

// The blit merges the samples of each pixel into one. Source and destination rectangles must be
// the same size, as GL refuses to scale a multisampled source.
void MultisampledTarget::resolveInto(const RenderTarget& target) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.fbo());
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

InputTexture::~InputTexture() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

}  // namespace fx::host
