// PNG reading for the tests with libpng's simplified interface, keeping the
// stored format so that an 8-bit greyscale file is told from a colour one.
#include "output/PngFile.h"

#include <png.h>

namespace stlprep::support {

PngFile ReadPng(const std::string& path) {
  PngFile file;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    file.message = image.message;
    return file;
  }
  file.width = static_cast<int>(image.width);
  file.height = static_cast<int>(image.height);
  file.channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  file.bitDepth = 8 * static_cast<int>(PNG_IMAGE_SAMPLE_COMPONENT_SIZE(image.format));
  file.bytes.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, file.bytes.data(), 0, nullptr) == 0) {
    file.message = image.message;
    png_image_free(&image);
    return file;
  }
  file.ok = true;
  return file;
}

}  // namespace stlprep::support
