// PNG encoding through libpng's simplified interface, which reports errors in
// its image record instead of jumping out of the caller.
#include "output/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "output/AtomicFile.h"
#include "preview/PixelImage.h"

namespace stlprep {
namespace {

constexpr int kRgbChannels = 3;

// No row filters and a low compression level: layer bitmaps are long runs of
// 0 and 255, which deflate shrinks well enough without the slow settings.
png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.flags = PNG_IMAGE_FLAG_FAST;
  return image;
}

Result<> WritePng(const std::string& path, int width, int height, png_uint_32 format, const void* pixels) {
  AtomicFile file(path);
  if (file.Stream() == nullptr) return file.Ready();
  png_image image = ImageOf(width, height, format);
  if (png_image_write_to_stdio(&image, file.Stream(), 0, pixels, 0, nullptr) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    // A failed write has the system's reason; libpng's own is English, so
    // the window gets a reason of its own.
    if (std::ferror(file.Stream()) != 0) return file.Close();
    return OfFile(path, {"не удалось записать изображение PNG", "cannot write the PNG image: " + reason});
  }
  return file.Commit();
}

// The image keeps 0xFF000000 | Colour per pixel; the channels are taken out
// by arithmetic so the bytes do not depend on the machine's byte order.
std::vector<std::uint8_t> RgbBytes(const PixelImage& image) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.Pixels().size() * kRgbChannels);
  for (std::uint32_t pixel : image.Pixels()) {
    bytes.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((pixel >> 8) & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((pixel >> 16) & 0xFF));
  }
  return bytes;
}

}  // namespace

Result<> WriteGreyPng(const std::string& path, int width, int height, const std::uint8_t* pixels) {
  return WritePng(path, width, height, PNG_FORMAT_GRAY, pixels);
}

// Room for the largest PNG the image can make, so that it is compressed
// once (asking libpng for the size first compresses it twice).
std::string EncodeRgbPng(int width, int height, const std::uint8_t* pixels) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB);
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string png(size, '\0');
  if (png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr) == 0) {
    png_image_free(&image);
    return {};
  }
  png.resize(size);
  return png;
}

Result<> WriteImagePng(const std::string& path, const PixelImage& image) {
  std::vector<std::uint8_t> bytes = RgbBytes(image);
  return WritePng(path, image.Width(), image.Height(), PNG_FORMAT_RGB, bytes.data());
}

}  // namespace stlprep
