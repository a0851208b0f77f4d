#pragma once

#include <cstdint>
#include <vector>

namespace fx::tools {

// An RGBA picture with 8 bits per channel, rows from the top down (straight, not premultiplied).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Copies source into destination with its top-left corner at (x, y), clipped to the destination.
void blit(const Image& source, Image& destination, int x, int y);

// Fills a rectangle, clipped to the picture.
void fillRect(Image& image, int x, int y, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Composites a premultiplied-alpha frame (as the plugin writes it with "Frame Only") over an opaque
// colour, for pictures that must not keep transparency.
Image flattenOver(const Image& premultiplied, std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace fx::tools
