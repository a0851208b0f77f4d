/*
 * Checks the host's render targets and input textures against known pixels, through their own
 * read-back and through raw GL calls. The central rule is orientation: pictures are stored top row
 * first in memory, while GL counts rows from the bottom. The tests share one context, so GL state
 * changed by one is put back before the next.
 */
#include "host/textures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/egl_context.h"

namespace {

using fx::host::InputTexture;
using fx::host::RenderTarget;

class Textures : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no GL call runs without a current
  // context.
  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  }
};

// Rows come back from the top down: a clear limited to the top row shows up in row 0.
TEST_F(Textures, ReadBackRunsFromTheTopRowDown) {
  RenderTarget target(8, 4);
  ASSERT_TRUE(target.valid());
  // Blue everywhere, then red in the top row alone: the two colours tell which end the read-back
  // starts from.
  target.clear(0.0f, 0.0f, 1.0f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 3, 8, 1);  // GL's row 3 is the top one
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The scissor box would limit clears in later tests on the shared context.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  const std::vector<std::uint8_t> pixels = target.readRgba8();
  ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[2], 0);
  // Byte offset of the fourth row: 3 rows of 8 pixels of 4 bytes, 96.
  const std::size_t lastRow = 3 * 8 * 4;
  EXPECT_EQ(pixels[lastRow + 0], 0);
  EXPECT_EQ(pixels[lastRow + 2], 255);
}

// 2.5 and -1 lie outside 0..1 and would be clamped in an 8-bit target, so exact equality shows
// that the storage and the read-back are both float.
TEST_F(Textures, FloatTargetsKeepExactValues) {
  RenderTarget target(4, 2, RenderTarget::Format::Rgba32F);
  ASSERT_TRUE(target.valid());
  target.clear(0.125f, 2.5f, -1.0f, 0.3f);
  const std::vector<float> pixels = target.readRgba32F();
  ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
  EXPECT_EQ(pixels[0], 0.125f);
  EXPECT_EQ(pixels[1], 2.5f);
  EXPECT_EQ(pixels[2], -1.0f);
  EXPECT_EQ(pixels[3], 0.3f);
}

TEST_F(Textures, AZeroSizedTargetIsInvalidAndReadsNothing) {
  RenderTarget target(0, 16);
  EXPECT_FALSE(target.valid());
  EXPECT_TRUE(target.readRgba8().empty());
}

// With a hardware size above the picture's size the picture fills [0, size / hardware size] of the
// texture, the right way up, and the rest is black.
TEST_F(Textures, InputPictureSitsInTheRegionUpToMaxUv) {
  const int width = 3;
  const int height = 2;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red encodes the column and green the row, so a texel names the picture pixel it came from:
      // x = 2, y = 1 gives 12 and 21.
      std::uint8_t* p = &picture[static_cast<std::size_t>((y * width + x) * 4)];
      p[0] = static_cast<std::uint8_t>(10 + x);
      p[1] = static_cast<std::uint8_t>(20 + y);
      p[2] = 7;
      p[3] = 255;
    }
  }
  InputTexture input(width, height, picture, 8, 4);
  const fx::host::ff::TextureStruct& record = input.textureStruct();
  EXPECT_EQ(record.Width, 3u);
  EXPECT_EQ(record.Height, 2u);
  EXPECT_EQ(record.HardwareWidth, 8u);
  EXPECT_EQ(record.HardwareHeight, 4u);
  EXPECT_EQ(record.Handle, input.texture());

  // The texture is attached to a temporary framebuffer so that glReadPixels can fetch the whole
  // 8x4 storage, padding included.
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.texture(), 0);
  std::vector<std::uint8_t> texels(8 * 4 * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);

  // Indexes by GL row, counted from the bottom: texel(2, 0) starts at byte 8, texel(0, 1) at byte
  // 32.
  auto texel = [&](int x, int glRow) { return &texels[static_cast<std::size_t>((glRow * 8 + x) * 4)]; };
  // Picture row 0 (top) is GL row height - 1; picture row 1 is GL row 0.
  EXPECT_EQ(texel(0, 1)[0], 10);
  EXPECT_EQ(texel(0, 1)[1], 20);
  EXPECT_EQ(texel(2, 0)[0], 12);
  EXPECT_EQ(texel(2, 0)[1], 21);
  // Padding.
  EXPECT_EQ(texel(3, 0)[3], 0);
  // Column 3 is just right of the picture, row 2 just above it, and (7, 3) is the far corner.
  // Alpha is 0 too, so the padding is transparent black.
  EXPECT_EQ(texel(0, 2)[3], 0);
  EXPECT_EQ(texel(7, 3)[0], 0);
}

// Without the last two arguments the texture is exactly as large as the picture, so there is no
// padding.
TEST_F(Textures, HardwareSizeZeroMeansThePictureSize) {
  InputTexture input(5, 3, std::vector<std::uint8_t>(5 * 3 * 4, 128));
  EXPECT_EQ(input.textureStruct().HardwareWidth, 5u);
  EXPECT_EQ(input.textureStruct().HardwareHeight, 3u);
}

}  // namespace
