// The blit that copies a host's input onto its framebuffer: texel for texel where it can, and
// nothing at all (so that the caller draws the copy instead) where it cannot.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gl/texture_blit.h"
#include "host/egl_context.h"
#include "host/textures.h"

namespace {

using fx::host::InputTexture;
using fx::host::RenderTarget;

constexpr int kWidth = 24;
constexpr int kHeight = 10;

std::vector<std::uint8_t> picture() {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + i / 4);
  return rgba;
}

GLint readBinding() {
  GLint binding = -1;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &binding);
  return binding;
}

class TextureBlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
    blit_.create();
  }
  void TearDown() override { blit_.release(); }
  fx::TextureBlit blit_;
};

// The host's texture is larger than its picture and the output starts at (5, 3) of a larger
// framebuffer: the picture lands there exactly, the rest of the framebuffer keeps its clear.
TEST_F(TextureBlitTest, CopiesThePictureTexelForTexelAtTheViewportOrigin) {
  const std::vector<std::uint8_t> rgba = picture();
  const InputTexture input(kWidth, kHeight, rgba, 32, 16);
  const RenderTarget target(40, 20);
  target.clear(0.0f, 0.0f, 1.0f, 1.0f);
  const RenderTarget elsewhere(4, 4);  // a read binding the copy must put back
  const GLuint other = elsewhere.fbo();
  target.bind();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, other);
  ASSERT_TRUE(blit_.copy(input.texture(), kWidth, kHeight, 5, 3));
  EXPECT_EQ(readBinding(), static_cast<GLint>(other));

  const std::vector<std::uint8_t> out = target.readRgba8();  // rows from the top
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Pixel row y from the top is GL row 19 - y; the picture's GL rows 3 .. 12 hold its rows
      // from the bottom, so its top row (row 0 of rgba) is GL row 12.
      const int glRow = 19 - y;
      const bool inside = x >= 5 && x < 5 + kWidth && glRow >= 3 && glRow < 3 + kHeight;
      for (int k = 0; k < 4; ++k) {
        const std::uint8_t got = out[(static_cast<size_t>(y) * 40 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k)];
        std::uint8_t expected = k == 2 || k == 3 ? 255 : 0;
        if (inside) {
          const int row = 3 + kHeight - 1 - glRow;
          expected = rgba[(static_cast<size_t>(row) * kWidth + static_cast<size_t>(x - 5)) * 4 + static_cast<size_t>(k)];
        }
        ASSERT_EQ(got, expected) << x << "," << y << " channel " << k;
      }
    }
  }
}

enum class Refused { MultisampledTarget, DepthTexture, SrgbTexture, SwizzledTexture, OtherBaseLevel, NoTexture };

struct RefusedCase {
  const char* name;
  Refused kind;
};

class TextureBlitRefuses : public TextureBlitTest, public ::testing::WithParamInterface<RefusedCase> {};

// A texture of the picture's size in `format`, level 0 (and level 1 where asked) allocated.
GLuint makeTexture(GLint format, GLenum dataFormat, GLenum type, bool twoLevels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, format, kWidth, kHeight, 0, dataFormat, type, nullptr);
  if (twoLevels) glTexImage2D(GL_TEXTURE_2D, 1, format, kWidth / 2, kHeight / 2, 0, dataFormat, type, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Where a blit cannot copy, or would not show what sampling the texture shows, it draws nothing
// and says so, with the read binding and the active unit's texture as they were.
TEST_P(TextureBlitRefuses, DrawsNothingAndSaysSo) {
  const RefusedCase& c = GetParam();
  const InputTexture input(kWidth, kHeight, picture());
  GLuint texture = input.texture();
  GLuint own = 0;
  switch (c.kind) {
    case Refused::DepthTexture:
      own = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, false);
      break;
    case Refused::SrgbTexture:
      own = makeTexture(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
      break;
    case Refused::SwizzledTexture: {
      own = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
      const GLint bgra[4] = {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA};
      glBindTexture(GL_TEXTURE_2D, own);
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, bgra);
      glBindTexture(GL_TEXTURE_2D, 0);
      break;
    }
    case Refused::OtherBaseLevel:
      own = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true);
      glBindTexture(GL_TEXTURE_2D, own);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 1);
      glBindTexture(GL_TEXTURE_2D, 0);
      break;
    default:
      break;
  }
  if (own != 0) texture = own;
  if (c.kind == Refused::NoTexture) texture = 0;
  const RenderTarget target(kWidth, kHeight);
  target.clear(0.0f, 0.0f, 1.0f, 1.0f);
  std::unique_ptr<fx::host::MultisampledTarget> multisampled;
  if (c.kind == Refused::MultisampledTarget) {
    multisampled = std::make_unique<fx::host::MultisampledTarget>(kWidth, kHeight, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(multisampled->valid());
  }
  const InputTexture bound(2, 2, std::vector<std::uint8_t>(16, 7));  // on the active unit throughout
  glBindTexture(GL_TEXTURE_2D, bound.texture());
  const GLint before = readBinding();
  EXPECT_FALSE(blit_.copy(texture, kWidth, kHeight, 0, 0));
  EXPECT_EQ(readBinding(), before);
  GLint onUnit = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &onUnit);
  EXPECT_EQ(onUnit, static_cast<GLint>(bound.texture()));
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  if (c.kind != Refused::MultisampledTarget) {
    const std::vector<std::uint8_t> out = target.readRgba8();
    for (size_t i = 0; i < out.size(); i += 4) {
      ASSERT_EQ(out[i], 0u) << "pixel " << i / 4;
      ASSERT_EQ(out[i + 2], 255u) << "pixel " << i / 4;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (own != 0) glDeleteTextures(1, &own);
}

INSTANTIATE_TEST_SUITE_P(Blit, TextureBlitRefuses,
                         ::testing::Values(RefusedCase{"IntoAMultisampledFramebuffer", Refused::MultisampledTarget},
                                           RefusedCase{"FromATextureThatCannotBeAColourBuffer", Refused::DepthTexture},
                                           RefusedCase{"FromAnSrgbTexture", Refused::SrgbTexture},
                                           RefusedCase{"FromASwizzledTexture", Refused::SwizzledTexture},
                                           RefusedCase{"FromATextureOfAnotherBaseLevel", Refused::OtherBaseLevel},
                                           RefusedCase{"WithoutATexture", Refused::NoTexture}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
