/*
 * Reads and writes PNG files through libpng. Its errors come back by longjmp to the setjmp in the
 * running function, so the image, the row table and the message string are created before that
 * point. The libpng structs are destroyed by hand on each way out once creation has been tried,
 * while File closes the stream by itself.
 */
#include "tools/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fx::tools {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors through a callback; its longjmp is the documented way out.
void pngError(png_structp png, png_const_charp message) {
  // The error pointer is the string given to the create call. The message is stored before the
  // jump because libpng does not allow an error handler to return.
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text != nullptr) *text = message;
  png_longjmp(png, 1);
}

// Warnings are dropped; libpng carries on after them.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

std::optional<Image> readPng(const std::string& path, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  unsigned char signature[8] = {};
  // A file shorter than the eight signature bytes also counts as not a PNG.
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    *error = "cannot read " + path + ": not a PNG file";
    return std::nullopt;
  }
  std::string pngMessage;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngMessage, pngError, pngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // The destroy call accepts null handles, so one branch covers a failure of either create call.
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "cannot read " + path + ": out of memory";
    return std::nullopt;
  }
  // Declared before setjmp so that a longjmp does not skip their destructors.
  Image image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "cannot read " + path + ": damaged PNG (" + pngMessage + ")";
    return std::nullopt;
  }
  png_init_io(png, file.get());
  // The signature has already been read from the file, so libpng must be told to start after it.
  png_set_sig_bytes(png, sizeof signature);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The limit keeps both sizes within int and the pixels within 16384 * 16384 * 4 bytes, which is
  // 1 GiB.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "cannot read " + path + ": picture size " + std::to_string(width) + " x " + std::to_string(height) +
             " is outside 1 to 16384";
    return std::nullopt;
  }
  // Everything becomes 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Opaque alpha is added only where the picture has none; existing transparency stays.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // This must follow the transformations and precede the reading: from here a row is width * 4
  // bytes, the layout of Image.
  png_read_update_info(png, info);
  image = Image(static_cast<int>(width), static_cast<int>(height));
  rows.resize(height);
  // The rows point straight into the image, so it must not be resized until reading ends.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.pixel(0, static_cast<int>(y));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string pngMessage;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngMessage, pngError, pngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    *error = "cannot write " + path + ": out of memory";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // The file is closed before removal because Windows does not remove a file that is still open
    // this way.
    file.reset();
    std::remove(path.c_str());
    *error = "cannot write " + path + ": " + pngMessage;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can show up here after libpng has
  // reported no error.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    file.reset();
    std::remove(path.c_str());
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace fx::tools
