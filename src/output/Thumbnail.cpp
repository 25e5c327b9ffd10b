// Nearest-pixel scaling: a thumbnail is a few hundred pixels a side, so a
// pass over its pixels is all it costs.
#include "output/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "output/PngWriter.h"
#include "preview/PixelImage.h"

namespace stlprep {
namespace {

constexpr std::uint8_t kMargin = 255;  // white, as a blank image
constexpr int kRgbChannels = 3;

// The picture's pixel under the centre of thumbnail pixel `at`, or -1 in the margin.
int SourcePixel(int at, int start, double scale, int sourceSize) {
  const double source = std::floor((at - start + 0.5) / scale);
  if (source < 0 || source >= sourceSize) return -1;
  return static_cast<int>(source);
}

}  // namespace

std::string ThumbnailPng(const PixelImage& picture, int width, int height) {
  const double scale =
      std::min(static_cast<double>(width) / picture.Width(), static_cast<double>(height) / picture.Height());
  const int left = static_cast<int>((width - std::floor(picture.Width() * scale)) / 2);
  const int top = static_cast<int>((height - std::floor(picture.Height() * scale)) / 2);
  std::vector<std::uint8_t> rgb(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgbChannels, kMargin);
  for (int row = 0; row < height; ++row) {
    const int sourceRow = SourcePixel(row, top, scale, picture.Height());
    if (sourceRow < 0) continue;
    for (int column = 0; column < width; ++column) {
      const int sourceColumn = SourcePixel(column, left, scale, picture.Width());
      if (sourceColumn < 0) continue;
      const Colour colour = picture.PixelAt(sourceColumn, sourceRow);
      std::uint8_t* pixel = rgb.data() + (static_cast<std::size_t>(row) * width + column) * kRgbChannels;
      pixel[0] = static_cast<std::uint8_t>(colour & 0xFF);
      pixel[1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
      pixel[2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    }
  }
  return EncodeRgbPng(width, height, rgb.data());
}

}  // namespace stlprep
