// A kept image of pixels with the map from a user rectangle onto them, the
// part drawn since it was last filled, and drafts drawn on other threads laid
// over it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "preview/DrawingSurface.h"
#include "preview/PixelFill.h"

namespace stlprep {

// The user rectangle as a linear map onto pixel coordinates, whose whole
// parts name the pixel: (left, top) is the top-left corner of pixel (0, 0); a
// unit along x spans columnsPerUnit columns (negative when x grows to the
// left), along y rowsPerUnit rows.
struct PixelMap {
  double left = 0, top = 0;
  double columnsPerUnit = 1, rowsPerUnit = 1;

  double Column(double x) const { return (x - left) * columnsPerUnit; }
  double Row(double y) const { return (y - top) * rowsPerUnit; }
  // The point's pixel in an image of width x height, row by row from the
  // top, or -1: a pixel holds the points from its top-left edge up to, not
  // including, the next pixel's, so a point on the far border of the
  // rectangle is outside.
  std::ptrdiff_t IndexOf(UserPoint point, int width, int height) const {
    const double column = Column(point.x), row = Row(point.y);
    if (!(column >= 0 && column < width && row >= 0 && row < height)) return -1;
    return static_cast<std::ptrdiff_t>(row) * width + static_cast<std::ptrdiff_t>(column);
  }
};

class PixelImage {
 public:
  // Pixels left..right of rows top..bottom, all included; none when left >
  // right or top > bottom.
  struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return left > right || top > bottom; }
  };
  // The box `drawn` grown to hold `box` cut to an image of width x height.
  static PixelBox Grown(const PixelBox& drawn, const PixelBox& box, int width, int height);
  // Every byte of the box's pixels, in an image `width` pixels wide, becomes
  // `byte`, the grounds of images repeating one byte, so that a fill is a
  // memset, the fastest store there is. A box at least half as wide as the
  // image is filled as one stretch from its first pixel to its last, the
  // pixels between its rows filled again: one long memset beats a short one
  // a row.
  template <typename Pixel>
  static void FillBox(Pixel* pixels, int width, const PixelBox& box, unsigned char byte) {
    if (box.Empty()) return;
    const auto at = [&](int row, int column) {
      return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(column);
    };
    const auto fill = [&](std::size_t from, std::size_t end) {
      std::memset(pixels + from, byte, (end - from) * sizeof(Pixel));
    };
    if (2 * (box.right - box.left + 1) >= width) {
      fill(at(box.top, box.left), at(box.bottom, box.right) + 1);
      return;
    }
    for (int row = box.top; row <= box.bottom; ++row) fill(at(row, box.left), at(row, box.right) + 1);
  }

  static constexpr std::uint32_t kBackgroundPixel = kOpaque | kColourBits;  // white
  // What no drawing leaves, every drawn pixel being opaque.
  static constexpr std::uint32_t kSeeThroughPixel = 0;

  // White, the user rectangle that of the pixels themselves.
  PixelImage(int width, int height);
  // White, under a map taken from another image of that size.
  PixelImage(int width, int height, const PixelMap& map);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row by row from the top; each pixel is 0xFF000000 | Colour, so in memory
  // on a little-endian machine its bytes read red, green, blue, opaque.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  Colour PixelAt(int column, int row) const;
  // How user points land on pixels under the rectangle last mapped.
  const PixelMap& Mapping() const { return map_; }

  // (x1, y1) becomes the top-left corner, (x2, y2) the bottom-right; a side
  // of zero length is one unit about its centre. Ignored unless all four are
  // finite; the pixels stay as they are.
  void MapUserRectangle(double x1, double y1, double x2, double y2);
  // Every pixel white; the map stays.
  void Clear() { FillAll(kBackgroundPixel); }
  // The point's pixel (PixelMap::IndexOf) takes the colour; a point outside
  // sets nothing. Inline: the reference layer views plot every cell.
  void Plot(UserPoint point, Colour colour) {
    const std::ptrdiff_t at = map_.IndexOf(point, width_, height_);
    if (at < 0) return;
    pixels_[static_cast<std::size_t>(at)] = PixelOf(colour);
    MarkAllDrawn();
  }

  // For the rasterisers: the pixels to draw into, row by row. A drawing that
  // may change any pixel takes them with DrawAnywhere; one that knows a box
  // holding every pixel it changes takes them with PixelsToDraw and says the
  // box with DrewWithin, before or after drawing, no other call between.
  std::uint32_t* DrawAnywhere() {
    MarkAllDrawn();
    return pixels_.data();
  }
  std::uint32_t* PixelsToDraw() { return pixels_.data(); }
  void DrewWithin(const PixelBox& box);

  // Takes the pixels of an image of the same size; the map stays.
  void CopyImage(const PixelImage& from) {
    assert(from.width_ == width_ && from.height_ == height_);
    pixels_ = from.pixels_;
    ground_ = from.ground_;
    drawn_ = from.drawn_;
  }
  // For drawing ahead on another thread and laying the result over later:
  // every pixel becomes see-through, a value no drawing leaves.
  void MakeSeeThrough() { FillAll(kSeeThroughPixel); }
  // Takes each pixel of `draft`, of the same size, that is not see-through
  // (those it has drawn since it was made see-through); the other pixels stay
  // as they are. Reads only the part of the draft its drawings since then can
  // have reached.
  void LayOver(const PixelImage& draft);
  // Trades pixels with an image of the same size, in no time; maps stay.
  void SwapImage(PixelImage& other);

 private:
  // Every pixel becomes `pixel`: of the drawn box alone when the rest holds
  // it already.
  void FillAll(std::uint32_t pixel);
  void MarkAllDrawn() { drawn_ = {0, 0, width_ - 1, height_ - 1}; }

  int width_;
  int height_;
  PixelMap map_;
  std::vector<std::uint32_t> pixels_;
  // Every pixel outside the box `drawn_` holds `ground_`, the value the image
  // was last filled with, so that clearing it again or laying it over costs
  // only what was drawn since: the grids give their boxes, any other drawing
  // makes the box the whole image.
  std::uint32_t ground_ = kBackgroundPixel;
  PixelBox drawn_;
};

}  // namespace stlprep
