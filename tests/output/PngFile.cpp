// PNG reading for the tests with libpng's simplified interface, keeping the
// stored format so that an 8-bit greyscale file is told from a colour one.
#include "output/PngFile.h"

#include <png.h>

#include <algorithm>

namespace stlprep::support {

namespace {

// Reads the image `begin` opened; libpng's image record tells the rest.
template <class Begin>
PngFile ReadImage(Begin begin) {
  // The ok flag stays false until the pixels are in. A caller must check it first, because a
  // failure in the second step leaves the size filled in.
  PngFile file;
  // The simplified interface requires a zeroed record with its version set before an image is
  // opened.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (begin(image) == 0) {
    file.message = image.message;
    return file;
  }
  file.width = static_cast<int>(image.width);
  file.height = static_cast<int>(image.height);
  // The format is left as the opening call set it, so no conversion is asked for and the channel
  // count is that of the stored image: 1 for grey, 3 for red, green and blue.
  file.channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  file.bitDepth = 8 * static_cast<int>(PNG_IMAGE_SAMPLE_COMPONENT_SIZE(image.format));
  file.bytes.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, which callers rely on when they index by row *
  // width.
  if (png_image_finish_read(&image, nullptr, file.bytes.data(), 0, nullptr) == 0) {
    file.message = image.message;
    png_image_free(&image);
    return file;
  }
  file.ok = true;
  return file;
}

// Holds the bytes by reference, so the string must outlive the reading; next is the offset of the
// first byte not yet handed out.
struct MemoryReader {
  const std::string& bytes;
  std::size_t next = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // png_error does not return: it jumps back to the setjmp in ReadPixelDensity, so the copy below
  // runs only when the whole length is there.
  if (reader->next + length > reader->bytes.size()) png_error(png, "past the end of the file");
  std::copy_n(reader->bytes.data() + reader->next, length, reinterpret_cast<char*>(out));
  reader->next += length;
}

}  // namespace

PngFile ReadPng(const std::string& path) {
  return ReadImage(
      [&path](png_image& image) { return png_image_begin_read_from_file(&image, path.c_str()); });
}

PngFile ReadPngBytes(const std::string& png) {
  return ReadImage(
      [&png](png_image& image) { return png_image_begin_read_from_memory(&image, png.data(), png.size()); });
}

FilledPixels FilledPixelsOf(const PngFile& image) {
  FilledPixels filled;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      // One byte a pixel is assumed, so this holds for 8-bit greyscale images only.
      if (image.bytes[static_cast<std::size_t>(row) * image.width + column] == 0) continue;
      // The starting box is inside out, so the first filled pixel sets all four sides. Pixels at
      // column 3, row 1 and column 5, row 0 give left 3, top 0, right 5, bottom 1 and count 2.
      filled = {std::min(filled.left, column), std::min(filled.top, row), std::max(filled.right, column),
                std::max(filled.bottom, row), filled.count + 1};
    }
  }
  return filled;
}

// libpng's full interface, which reports errors by a long jump back here.
PixelDensity ReadPixelDensity(const std::string& bytes) {
  PixelDensity density;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{bytes};
  // setjmp returns 0 on the first pass and another value after an error, which skips the reading.
  // The density is assigned only after png_read_info is done, so an error there returns it with
  // present false.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 perX = 0, perY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &perX, &perY, &unit) != 0) {
      density = {true, static_cast<unsigned>(perX), static_cast<unsigned>(perY),
                 unit == PNG_RESOLUTION_METER};
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return density;
}

}  // namespace stlprep::support
