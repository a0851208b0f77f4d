#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "host/ffgl_abi.h"

namespace fx::host {

// The host's output: a colour texture with its framebuffer, w x h. Needs the GL context current
// for its whole life (the destructor frees the GL objects).
class RenderTarget {
 public:
  enum class Format { Rgba8, Rgba32F };

  RenderTarget(int width, int height, Format format = Format::Rgba8);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // False when the framebuffer is incomplete (for example a size of 0 or above the GL limit).
  bool valid() const { return valid_; }
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return texture_; }
  ff::ViewportStruct viewport() const;

  // Binds the framebuffer and sets the viewport to the whole target, as a host does before a frame.
  void bind() const;
  void clear(float r, float g, float b, float a) const;
  // Pixels as RGBA bytes, rows from the top of the picture down.
  std::vector<std::uint8_t> readRgba8() const;
  // Pixels as RGBA floats, rows from the top down (exact values with Format::Rgba32F).
  std::vector<float> readRgba32F() const;

 private:
  int width_ = 0;
  int height_ = 0;
  GLuint texture_ = 0;
  GLuint fbo_ = 0;
  bool valid_ = false;
};

// A host's output that holds 4 samples a pixel: an RGBA8 renderbuffer with its framebuffer,
// w x h, cleared to (r, g, b, a) when made. Needs the GL context current for its whole life.
class MultisampledTarget {
 public:
  MultisampledTarget(int width, int height, float r, float g, float b, float a);
  ~MultisampledTarget();
  MultisampledTarget(const MultisampledTarget&) = delete;
  MultisampledTarget& operator=(const MultisampledTarget&) = delete;

  bool valid() const { return valid_; }
  GLuint fbo() const { return fbo_; }
  // The samples resolved into `target` (of the same size); framebuffer 0 is bound afterwards.
  void resolveInto(const RenderTarget& target) const;

 private:
  int width_ = 0;
  int height_ = 0;
  GLuint samples_ = 0;
  GLuint fbo_ = 0;
  bool valid_ = false;
};

// An input picture as a host hands it over. The hardware size may exceed the picture's size (hosts
// round up, for example to powers of two): the picture then fills the region from texture
// coordinate 0 to size / hardware size, its top row at the upper end of that region, so a plugin
// that samples [0, maxUV] sees exactly the picture the right way up.
class InputTexture {
 public:
  // rgba: width x height RGBA bytes, rows from the top down. A hardware size of 0 means "same".
  InputTexture(int width, int height, const std::vector<std::uint8_t>& rgba, int hardwareWidth = 0,
               int hardwareHeight = 0);
  ~InputTexture();
  InputTexture(const InputTexture&) = delete;
  InputTexture& operator=(const InputTexture&) = delete;

  GLuint texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int hardwareWidth() const { return hardwareWidth_; }
  int hardwareHeight() const { return hardwareHeight_; }
  // The record that goes into the process call.
  const ff::TextureStruct& textureStruct() const { return record_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int hardwareWidth_ = 0;
  int hardwareHeight_ = 0;
  GLuint texture_ = 0;
  ff::TextureStruct record_{};
};

}  // namespace fx::host
