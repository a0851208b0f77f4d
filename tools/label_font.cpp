/*
 * Measures and draws text with one FreeType library and face, held from open() until the
 * destructor. Both walk the text byte by byte, load each glyph into the face's single glyph slot
 * and add up advances in 26.6 fixed point (64 units to a pixel), so fractions survive until the
 * conversion to pixels. A character that fails to load is skipped without advancing, in measuring
 * and drawing alike, which keeps the two in step.
 */
#include "tools/label_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace fx::tools {

struct LabelFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

std::unique_ptr<LabelFont> LabelFont::open(const std::string& fontPath, int pixelHeight, std::string* error) {
  std::unique_ptr<LabelFont> font(new LabelFont());
  font->impl_ = std::make_unique<Impl>();
  // On an early return the destructor of font releases whichever handles are set.
  if (FT_Init_FreeType(&font->impl_->library) != 0) {
    *error = "cannot start FreeType";
    return nullptr;
  }
  if (FT_New_Face(font->impl_->library, fontPath.c_str(), 0, &font->impl_->face) != 0) {
    *error = "cannot open the font " + fontPath + " (Debian package fonts-dejavu-core)";
    return nullptr;
  }
  FT_Set_Pixel_Sizes(font->impl_->face, 0, static_cast<FT_UInt>(pixelHeight));
  return font;
}

LabelFont::~LabelFont() {
  if (!impl_) return;
  // The face goes first, because FT_Done_FreeType also destroys faces still open in its library.
  if (impl_->face != nullptr) FT_Done_Face(impl_->face);
  if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

int LabelFont::ascent() const { return static_cast<int>(impl_->face->size->metrics.ascender >> 6); }

int LabelFont::lineHeight() const { return static_cast<int>(impl_->face->size->metrics.height >> 6); }

int LabelFont::measure(const std::string& text) const {
  long advance = 0;
  for (unsigned char c : text) {
    if (FT_Load_Char(impl_->face, c, FT_LOAD_DEFAULT) != 0) continue;
    advance += impl_->face->glyph->advance.x;
  }
  return static_cast<int>(advance >> 6);
}

void LabelFont::draw(Image& image, const std::string& text, int x, int baseline, std::uint8_t r, std::uint8_t g,
                     std::uint8_t b) const {
  long penX = static_cast<long>(x) << 6;
  const std::uint8_t colour[3] = {r, g, b};
  // Style names are ASCII; bytes are drawn as Latin-1 code points.
  for (unsigned char c : text) {
    if (FT_Load_Char(impl_->face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = impl_->face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int left = static_cast<int>(penX >> 6) + glyph->bitmap_left;
    // bitmap_top counts up from the baseline while rows count down: baseline 20 and bitmap_top 9
    // start the glyph at row 11.
    const int top = baseline - glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = top + static_cast<int>(row);
      if (y < 0 || y >= image.height) continue;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int px = left + static_cast<int>(column);
        if (px < 0 || px >= image.width) continue;
        const int coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
        std::uint8_t* p = image.pixel(px, y);
        for (int ch = 0; ch < 3; ++ch) {
          // Coverage 255 gives the label colour and 0 keeps the picture; the picture's alpha is
          // left as it was.
          p[ch] = static_cast<std::uint8_t>((colour[ch] * coverage + p[ch] * (255 - coverage) + 127) / 255);
        }
      }
    }
    penX += glyph->advance.x;
  }
}

}  // namespace fx::tools
