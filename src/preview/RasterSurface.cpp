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

// A segment in pixel coordinates, told along its major axis: a runs along
// the axis of its greater extent (|a2 - a1| >= |b2 - b1|, so the slope of b
// on a is within -1..1), b across. The surface has majorCells pixels along
// a and minorCells along b; the strides are the steps in the pixel buffer of
// one cell along each.
struct MajorAxisSegment {
  double a1, b1, a2, b2;
  int majorCells, minorCells;
  std::size_t majorStride, minorStride;
};

// Along columns for a line at most 45 degrees from the horizontal, else
// along rows with the two axes' roles exchanged.
MajorAxisSegment AlongMajorAxis(double column1, double row1, double column2, double row2, int width,
                                int height) {
  const auto rowStride = static_cast<std::size_t>(width);
  if (std::abs(column2 - column1) >= std::abs(row2 - row1)) {
    return {column1, row1, column2, row2, width, height, 1, rowStride};
  }
  return {row1, column1, row2, column2, height, width, rowStride, 1};
}

// Whole parts name the cell; only for a point on the surface.
std::size_t CellIndex(const MajorAxisSegment& s, double a, double b) {
  return static_cast<std::size_t>(static_cast<int>(a)) * s.majorStride +
         static_cast<std::size_t>(static_cast<int>(b)) * s.minorStride;
}

bool OnSurface(const MajorAxisSegment& s, double a, double b) {
  return a >= 0 && a < s.majorCells && b >= 0 && b < s.minorCells;
}

// Sets one pixel per major cell from firstCell to lastCell, each where the
// cell's centre line meets the segment, held within the segment's ends: the
// pixels are 8-connected and the same whether or not part of the segment
// lies outside. A crossing off the surface sets nothing; a caller that
// knows every crossing is on it says so and the check goes. Most lines of a
// model of many small facets span one or two cells, so the two end cells
// are crossed first and unconditionally (the same cell twice sets the same
// pixel twice), and only longer lines enter the loop over the cells between:
// a loop whose count changed from line to line would mispredict its end at
// nearly every line.
template <bool kCheckCrossings>
void WalkCells(const MajorAxisSegment& s, int firstCell, int lastCell, std::uint32_t* pixels,
               std::uint32_t pixel) {
  assert(firstCell <= lastCell);
  const double low = std::min(s.a1, s.a2), high = std::max(s.a1, s.a2);
  const double slope = s.a2 != s.a1 ? (s.b2 - s.b1) / (s.a2 - s.a1) : 0.0;
  const auto cross = [&](int cell) {
    const double a = std::clamp(cell + 0.5, low, high);
    const double b = s.b1 + (a - s.a1) * slope;
    if (!kCheckCrossings || (b >= 0 && b < s.minorCells)) pixels[CellIndex(s, cell, b)] = pixel;
  };
  cross(firstCell);
  cross(lastCell);
  for (int cell = firstCell + 1; cell < lastCell; ++cell) cross(cell);
}

// Both ends a pixel or more inside the surface's edges, as nearly every line
// of a model of many small facets is: every crossing, rounding and all, then
// lies within a hair of the ends' rows, so on the surface, and the segment
// needs no clipping and no check per cell. The limits are the first column
// and row of the far edges' pixels.
bool WellInside(double column, double row, double edgeColumn, double edgeRow) {
  return column >= 1 && column < edgeColumn && row >= 1 && row < edgeRow;
}

void DrawWellInside(const MajorAxisSegment& s, std::uint32_t* pixels, std::uint32_t pixel) {
  pixels[CellIndex(s, s.a1, s.b1)] = pixel;
  pixels[CellIndex(s, s.a2, s.b2)] = pixel;
  WalkCells<false>(s, static_cast<int>(std::min(s.a1, s.a2)), static_cast<int>(std::max(s.a1, s.a2)), pixels,
                   pixel);
}

// The end pixels that are on the surface, and the walk over the cells inside
// it only, so a line far outside costs no more than the surface is wide.
void DrawClipped(const MajorAxisSegment& s, std::uint32_t* pixels, std::uint32_t pixel) {
  if (OnSurface(s, s.a1, s.b1)) pixels[CellIndex(s, s.a1, s.b1)] = pixel;
  if (OnSurface(s, s.a2, s.b2)) pixels[CellIndex(s, s.a2, s.b2)] = pixel;
  const double low = std::min(s.a1, s.a2), high = std::max(s.a1, s.a2);
  if (high < 0 || low >= s.majorCells) return;
  const int firstCell = low > 0 ? static_cast<int>(low) : 0;
  const int lastCell = high < s.majorCells ? static_cast<int>(high) : s.majorCells - 1;
  WalkCells<true>(s, firstCell, lastCell, pixels, pixel);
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
  const double column = map_.Column(x), row = map_.Row(y);
  // A pixel holds the points from its top-left edge up to, not including,
  // the next pixel's, so a point on the far border of the rectangle is
  // outside.
  if (!(column >= 0 && column < width_ && row >= 0 && row < height_)) return;
  pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(column)] = PixelOf(colour);
}

void RasterSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
  // A batch of one, called without the virtual dispatch.
  const LineSegment segment{x1, y1, x2, y2};
  RasterSurface::Lines({&segment, 1}, colour);
}

// The map, the sizes and the buffer are read into locals once, so that no
// store into the buffer makes the compiler read them again.
void RasterSurface::Lines(std::span<const LineSegment> segments, Colour colour) {
  const PixelMap map = map_;
  const int width = width_, height = height_;
  std::uint32_t* const pixels = pixels_.data();
  const std::uint32_t pixel = PixelOf(colour);
  const double edgeColumn = width - 1, edgeRow = height - 1;
  for (const LineSegment& segment : segments) {
    const double column1 = map.Column(segment.x1), row1 = map.Row(segment.y1);
    const double column2 = map.Column(segment.x2), row2 = map.Row(segment.y2);
    const MajorAxisSegment s = AlongMajorAxis(column1, row1, column2, row2, width, height);
    if (WellInside(column1, row1, edgeColumn, edgeRow) && WellInside(column2, row2, edgeColumn, edgeRow)) {
      DrawWellInside(s, pixels, pixel);
    } else if (AllFinite({s.a1, s.b1, s.a2, s.b2})) {  // non-finite, or a map that overflows: nothing
      DrawClipped(s, pixels, pixel);
    }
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

void RasterSurface::SetUserRectangle(double x1, double y1, double x2, double y2) {
  WidenIfFlat(x1, x2);
  WidenIfFlat(y1, y2);
  map_ = {x1, y1, PixelsPerUnit(width_, x1, x2), PixelsPerUnit(height_, y1, y2)};
}

}  // namespace stlprep
