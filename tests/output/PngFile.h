// Reading PNG files back in tests: size, channels and every byte, through
// libpng, so the checks do not rest on the writer's own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stlprep::support {

struct PngFile {
  bool ok = false;
  std::string message;  // why the file could not be read
  int width = 0;
  int height = 0;
  int channels = 0;  // 1 greyscale, 3 colour, as stored in the file
  int bitDepth = 0;
  std::vector<std::uint8_t> bytes;  // row by row from the top, `channels` bytes a pixel
};

PngFile ReadPng(const std::string& path);

}  // namespace stlprep::support
