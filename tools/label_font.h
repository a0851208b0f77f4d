#pragma once

#include <memory>
#include <string>

#include "tools/image.h"

namespace fx::tools {

// Draws short labels with a real font through FreeType.
class LabelFont {
 public:
  // Null and the reason in *error when FreeType or the font file cannot be opened.
  static std::unique_ptr<LabelFont> open(const std::string& fontPath, int pixelHeight, std::string* error);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  // Width in pixels of the text as drawn.
  int measure(const std::string& text) const;
  // Draws the text with its baseline at y, starting at x, blending the colour over the picture.
  void draw(Image& image, const std::string& text, int x, int baseline, std::uint8_t r, std::uint8_t g,
            std::uint8_t b) const;
  int ascent() const;
  int lineHeight() const;

 private:
  LabelFont() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The label font's file (DejaVu Sans, from Debian's fonts-dejavu-core), which the tool keeps beside
// itself.
inline constexpr const char* kLabelFontFile = "DejaVuSans.ttf";

}  // namespace fx::tools
