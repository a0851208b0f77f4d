/*
 * Pixel work on whole RGBA pictures: copying, filling, and flattening premultiplied colour onto an
 * opaque background. Copy and fill clip by narrowing their loop bounds, so a position partly or
 * wholly outside the picture needs no check by the caller.
 */
#include "tools/image.h"

#include <algorithm>
#include <cstring>

namespace fx::tools {

void blit(const Image& source, Image& destination, int x, int y) {
  const int x0 = std::max(0, x);
  const int x1 = std::min(destination.width, x + source.width);
  // memcpy takes an unsigned size, so an empty or negative span must leave before it becomes a
  // huge count.
  if (x1 <= x0) return;
  for (int row = std::max(0, y); row < std::min(destination.height, y + source.height); ++row) {
    std::memcpy(destination.pixel(x0, row), source.pixel(x0 - x, row - y), static_cast<std::size_t>(x1 - x0) * 4);
  }
}

void fillRect(Image& image, int x, int y, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (int row = std::max(0, y); row < std::min(image.height, y + height); ++row) {
    for (int column = std::max(0, x); column < std::min(image.width, x + width); ++column) {
      std::uint8_t* p = image.pixel(column, row);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = 255;
    }
  }
}

Image flattenOver(const Image& premultiplied, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image result(premultiplied.width, premultiplied.height);
  const std::uint8_t background[3] = {r, g, b};
  for (std::size_t i = 0; i < premultiplied.rgba.size(); i += 4) {
    const int alpha = premultiplied.rgba[i + 3];
    for (int c = 0; c < 3; ++c) {
      // The colour already carries its alpha, so only the background is scaled, and +127 rounds to
      // nearest: 100 with alpha 128 over 255 gives 100 + 127 = 227.
      const int value = premultiplied.rgba[i + c] + (background[c] * (255 - alpha) + 127) / 255;
      result.rgba[i + c] = static_cast<std::uint8_t>(std::min(value, 255));
    }
    result.rgba[i + 3] = 255;
  }
  return result;
}

}  // namespace fx::tools
