// A drawing surface backed by a pixel buffer that keeps its image: the
// window shows it, the command-line tool writes it out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "preview/DrawingSurface.h"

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
};

// The pixels that a line between two pixel cells at most kSpan columns and
// kSpan rows apart sets, for each such difference of its end cells, as steps
// in a surface's pixel buffer from its first end's pixel: worked out once for
// the surface's width, so that the many short lines of a model of small
// facets are drawn without a walk.
struct ShortLinePixels {
  static constexpr int kSpan = 3;
  static constexpr int kCells = kSpan + 1;  // at most, the last repeated for a line of fewer
  static constexpr int kSide = 2 * kSpan + 1;

  // The row difference major, both differences offset by kSpan.
  static int Kind(int columns, int rows) { return (rows + kSpan) * kSide + (columns + kSpan); }
  static bool IsShort(int columns, int rows) {
    return columns >= -kSpan && columns <= kSpan && rows >= -kSpan && rows <= kSpan;
  }

  std::array<std::array<std::ptrdiff_t, kCells>, kSide * kSide> steps;
};

class RasterSurface : public DrawingSurface {
 public:
  RasterSurface(int width, int height);

  void Scale(double x1, double y1, double x2, double y2) override;
  void Cls() override;
  void PSet(float x, float y, Colour colour) override;
  void Line(float x1, float y1, float x2, float y2, Colour colour) override;
  void Lines(std::span<const LineSegment> segments, Colour colour) override;
  void Refresh() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row by row from the top; each pixel is 0xFF000000 | Colour, so in memory
  // on a little-endian machine its bytes read red, green, blue, opaque.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  Colour PixelAt(int column, int row) const;

  // Called on Refresh, so the window can show the image at once.
  void SetRefreshObserver(std::function<void()> observer) { refreshObserver_ = std::move(observer); }

 private:
  void SetUserRectangle(double x1, double y1, double x2, double y2);

  int width_;
  int height_;
  PixelMap map_;
  std::vector<std::uint32_t> pixels_;
  ShortLinePixels shortLines_;
  std::function<void()> refreshObserver_;
};

}  // namespace stlprep
