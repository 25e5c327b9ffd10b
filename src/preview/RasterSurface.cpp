// The pixel-buffer surface: the linear map from the user rectangle to pixels,
// points, clipped lines, and the kept image.
#include "preview/RasterSurface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace stlprep {

namespace {

constexpr Colour kBackground = 0xFFFFFF;  // white
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kColourBits = 0xFFFFFF;

std::uint32_t PixelOf(Colour colour) { return kOpaque | (colour & kColourBits); }

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A side of zero length becomes one user unit about its centre, so the map
// never divides by zero.
void WidenIfFlat(double& first, double& second) {
  if (first == second) {
    const double centre = first;
    first = centre - 0.5;
    second = centre + 0.5;
  }
}

// Walks a segment in pixel space along its major axis a (|a2 - a1| >= |b2 -
// b1|), one pixel per major cell inside the surface, so a line far outside
// costs no more than the surface is wide. Each cell takes the minor
// coordinate where its centre line meets the segment (held within the
// segment's ends), which keeps the pixels 8-connected and the same whether or
// not part of the segment lies outside. The end pixels are plotted apart.
template <typename Plot>
void WalkMajorAxis(double a1, double b1, double a2, double b2, int majorCells, Plot plot) {
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const double firstCell = std::max(std::floor(a1), 0.0);
  const double lastCell = std::min(std::floor(a2), majorCells - 1.0);
  if (firstCell > lastCell) return;
  const double slope = a2 > a1 ? (b2 - b1) / (a2 - a1) : 0.0;
  for (int cell = static_cast<int>(firstCell); cell <= static_cast<int>(lastCell); ++cell) {
    const double a = std::clamp(cell + 0.5, a1, a2);
    plot(a, a >= a2 ? b2 : b1 + (a - a1) * slope);
  }
}

}  // namespace

RasterSurface::RasterSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      right_(width_),
      bottom_(height_),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelOf(kBackground)) {
  WidenIfFlat(left_, right_);
  WidenIfFlat(top_, bottom_);
}

void RasterSurface::Scale(double x1, double y1, double x2, double y2) {
  if (!AllFinite({x1, y1, x2, y2})) return;
  WidenIfFlat(x1, x2);
  WidenIfFlat(y1, y2);
  left_ = x1;
  top_ = y1;
  right_ = x2;
  bottom_ = y2;
}

void RasterSurface::Cls() { std::fill(pixels_.begin(), pixels_.end(), PixelOf(kBackground)); }

void RasterSurface::PSet(float x, float y, Colour colour) {
  PlotIfInside(ColumnCoordinate(x), RowCoordinate(y), PixelOf(colour));
}

void RasterSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
  const double column1 = ColumnCoordinate(x1), row1 = RowCoordinate(y1);
  const double column2 = ColumnCoordinate(x2), row2 = RowCoordinate(y2);
  // Non-finite input, or a map that overflows, draws nothing.
  if (!AllFinite({column1, row1, column2, row2})) return;
  const std::uint32_t pixel = PixelOf(colour);
  PlotIfInside(column1, row1, pixel);
  PlotIfInside(column2, row2, pixel);
  if (std::abs(column2 - column1) >= std::abs(row2 - row1)) {
    WalkMajorAxis(column1, row1, column2, row2, width_,
                  [&](double column, double row) { PlotIfInside(column, row, pixel); });
  } else {
    WalkMajorAxis(row1, column1, row2, column2, height_,
                  [&](double row, double column) { PlotIfInside(column, row, pixel); });
  }
}

void RasterSurface::Refresh() {
  if (refreshObserver_) refreshObserver_();
}

Colour RasterSurface::PixelAt(int column, int row) const {
  assert(column >= 0 && column < width_ && row >= 0 && row < height_);
  return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)] &
         kColourBits;
}

double RasterSurface::ColumnCoordinate(double x) const { return (x - left_) * width_ / (right_ - left_); }

double RasterSurface::RowCoordinate(double y) const { return (y - top_) * height_ / (bottom_ - top_); }

// A pixel holds the points from its top-left edge up to, not including, the
// next pixel's, so a point on the far border of the rectangle is outside.
void RasterSurface::PlotIfInside(double column, double row, std::uint32_t pixel) {
  if (!(column >= 0 && column < width_ && row >= 0 && row < height_)) return;
  pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(column)] = pixel;
}

}  // namespace stlprep
