// The pixel-buffer surface: the linear map from the user rectangle to pixels,
// points, clipped lines, and the kept image.
#include "preview/RasterSurface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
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

// Pixels per user unit from `first` to `second`, so that mapping a point is
// one multiplication. The factor is nudged away from zero until `second`
// itself maps to `pixels`: a point on or beyond the far border then stays
// outside whatever the rounding.
double PixelsPerUnit(int pixels, double first, double second) {
  const double span = second - first;
  double factor = pixels / span;
  const double away =
      factor > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  while (span * factor < pixels) factor = std::nextafter(factor, away);
  return factor;
}

// Sets one pixel per major cell of a segment in pixel space, a along its
// major axis (|a2 - a1| >= |b2 - b1|) and b across, inside the surface, so a
// line far outside costs no more than the surface is wide. Each cell takes
// the minor coordinate where its centre line meets the segment, held within
// the segment's ends: the pixels are 8-connected and the same whether or not
// part of the segment lies outside. The end pixels themselves are set apart,
// exactly. Strides are the steps in the pixel buffer of one cell along each
// axis. The loop has as few branches as it can: on a model of many small
// facets most lines cover one to three cells, and a mispredicted branch
// costs more than the arithmetic.
void WalkMajorAxis(double a1, double b1, double a2, double b2, int majorCells, int minorCells,
                   std::size_t majorStride, std::size_t minorStride, std::uint32_t* pixels,
                   std::uint32_t pixel) {
  const double low = std::min(a1, a2), high = std::max(a1, a2);
  if (high < 0 || low >= majorCells) return;
  const int firstCell = low > 0 ? static_cast<int>(low) : 0;
  const int lastCell = high < majorCells ? static_cast<int>(high) : majorCells - 1;
  const double slope = a2 != a1 ? (b2 - b1) / (a2 - a1) : 0.0;
  for (int cell = firstCell; cell <= lastCell; ++cell) {
    const double a = std::clamp(cell + 0.5, low, high);
    const double b = b1 + (a - a1) * slope;
    if (b >= 0 && b < minorCells) {
      pixels[static_cast<std::size_t>(cell) * majorStride + static_cast<std::size_t>(b) * minorStride] =
          pixel;
    }
  }
}

}  // namespace

RasterSurface::RasterSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelOf(kBackground)) {
  SetUserRectangle(0, 0, width_, height_);
}

void RasterSurface::Scale(double x1, double y1, double x2, double y2) {
  if (AllFinite({x1, y1, x2, y2})) SetUserRectangle(x1, y1, x2, y2);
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
  // Along columns for a line at most 45 degrees from the horizontal, else
  // along rows with the two axes' roles exchanged.
  const bool alongColumns = std::abs(column2 - column1) >= std::abs(row2 - row1);
  const auto width = static_cast<std::size_t>(width_);
  WalkMajorAxis(alongColumns ? column1 : row1, alongColumns ? row1 : column1, alongColumns ? column2 : row2,
                alongColumns ? row2 : column2, alongColumns ? width_ : height_,
                alongColumns ? height_ : width_, alongColumns ? 1 : width, alongColumns ? width : 1,
                pixels_.data(), pixel);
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

void RasterSurface::SetUserRectangle(double x1, double y1, double x2, double y2) {
  WidenIfFlat(x1, x2);
  WidenIfFlat(y1, y2);
  left_ = x1;
  top_ = y1;
  columnsPerUnit_ = PixelsPerUnit(width_, x1, x2);
  rowsPerUnit_ = PixelsPerUnit(height_, y1, y2);
}

// A pixel holds the points from its top-left edge up to, not including, the
// next pixel's, so a point on the far border of the rectangle is outside.
void RasterSurface::PlotIfInside(double column, double row, std::uint32_t pixel) {
  if (!(column >= 0 && column < width_ && row >= 0 && row < height_)) return;
  pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(column)] = pixel;
}

}  // namespace stlprep
