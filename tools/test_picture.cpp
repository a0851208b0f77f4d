/*
 * Paints an opaque test picture: the hue runs along x, the brightness falls from 0.62 in row 0 to
 * 0.22 in the last, and a lighter grid lies over both.
 */
#include "tools/test_picture.h"

#include <algorithm>
#include <cmath>

namespace fx::tools {
namespace {

// Each channel is a trapezoid over the hue circle, shifted by 5, 3 or 1 sixths. Hue 0 gives k = 5,
// 3, 1 and so pure red.
void hueToRgb(float hue, float rgb[3]) {
  for (int c = 0; c < 3; ++c) {
    const float k = std::fmod(hue * 6.0f + static_cast<float>(5 - 2 * c), 6.0f);
    rgb[c] = 1.0f - std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
  }
}

}  // namespace

Image testPicture(int width, int height) {
  Image image(width, height);
  // A 1920x1080 picture gets cells of 180 pixels; small ones keep at least 8.
  const int cell = std::max(8, std::min(width, height) / 6);
  for (int y = 0; y < height; ++y) {
    const float v = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
    const float brightness = 0.62f - 0.4f * v;
    for (int x = 0; x < width; ++x) {
      float rgb[3];
      hueToRgb(width > 1 ? static_cast<float>(x) / static_cast<float>(width) : 0.0f, rgb);
      const bool gridLine = (x % cell) == 0 || (y % cell) == 0;
      std::uint8_t* p = image.pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        // Pastel colours keep the borders drawn over them readable.
        float value = (0.35f + 0.65f * rgb[c]) * brightness;
        if (gridLine) value = 0.6f * value + 0.3f;
        p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
      }
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace fx::tools
