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
// The same for a file's bytes held in memory.
PngFile ReadPngBytes(const std::string& png);

// The box of a greyscale image's pixels that are not 0, as columns and rows
// (none: right and bottom below left and top), and how many there are.
struct FilledPixels {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  long count = 0;
};
FilledPixels FilledPixelsOf(const PngFile& image);

// The pixel density a PNG records (its pHYs chunk) as libpng reads it.
struct PixelDensity {
  bool present = false;
  unsigned perX = 0, perY = 0;
  bool perMetre = false;  // the unit is the metre, not unknown
};
PixelDensity ReadPixelDensity(const std::string& png);

}  // namespace stlprep::support
