// The pixel-buffer surface: the linear map from the user rectangle to pixels,
// points, lines walked from cell to cell, and the kept image.
#include "preview/RasterSurface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <span>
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

// How a line is drawn.
//
// Each end is mapped once to the pixel cell that holds it, the cell PSet
// sets for that point. The line runs along its major axis, the one on which
// its end cells lie further apart (columns on a tie), and sets one pixel in
// each major cell a from one end's a1 to the other's a2: the one whose minor
// cell is
//   b1 + (a - a1) * (b2 - b1) / (a2 - a1),
// rounded to the nearest whole cell, a tie to the greater, with (a1, b1) the
// end with the smaller a. So both end cells are set, the pixels are
// 8-connected, and a line drawn either way sets the same pixels.
//
// Only pixels on the surface are set, and only the major cells on it are
// walked: a line far outside costs no more than the surface is wide or
// high, and what it sets inside is what it would set on a larger surface.
// An end farther than kFarCells from the first pixel on either axis is first
// brought in along the line to that distance, so that its cell is a whole
// number the walk can multiply without overflow. A line with a non-finite
// end, or ends too far apart to subtract, sets nothing.
constexpr double kFarCells = 1 << 28;

// A point in pixel coordinates: rounded down, they name the cell holding it.
struct PixelPoint {
  double column, row;
};

PixelPoint Map(const PixelMap& map, float x, float y) { return {map.Column(x), map.Row(y)}; }

struct Cell {
  int column, row;
};

// What drawing needs of the surface, read once per call so that no store
// into the buffer makes the compiler read it again.
struct Canvas {
  std::uint32_t* pixels;
  int width, height;
  double columnLimit, rowLimit;  // the width and the height, to compare pixel coordinates with
  const ShortLinePixels* shortLines;
  std::uint32_t pixel;
};

// As PSet tells it: a point on the far border of the rectangle is outside.
bool OnSurface(const Canvas& canvas, PixelPoint point) {
  return point.column >= 0 && point.column < canvas.columnLimit && point.row >= 0 &&
         point.row < canvas.rowLimit;
}

// For a point on the surface, whose coordinates are not negative.
Cell CellOnSurface(PixelPoint point) { return {static_cast<int>(point.column), static_cast<int>(point.row)}; }

// A line between two pixel cells told along its major axis: a counts cells
// along it, b across; (a1, b1) is the end with the smaller a, da >= |db|.
struct CellLine {
  std::int64_t a1, b1, da, db;
  bool alongRows;  // a counts rows, b columns
};

CellLine BetweenCells(std::int64_t column1, std::int64_t row1, std::int64_t column2, std::int64_t row2) {
  const bool alongRows = std::abs(row2 - row1) > std::abs(column2 - column1);
  std::int64_t a1 = alongRows ? row1 : column1, b1 = alongRows ? column1 : row1;
  std::int64_t a2 = alongRows ? row2 : column2, b2 = alongRows ? column2 : row2;
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  return {a1, b1, a2 - a1, b2 - b1, alongRows};
}

// Rounds toward minus infinity; divisor > 0.
std::int64_t FloorDivide(std::int64_t dividend, std::int64_t divisor) {
  const std::int64_t quotient = dividend / divisor;
  return dividend % divisor < 0 ? quotient - 1 : quotient;
}

// Calls visit(column, row) for the line's pixel in each major cell from
// firstA to lastA, all within a1..a1 + da.
template <typename Visit>
void WalkCells(const CellLine& line, std::int64_t firstA, std::int64_t lastA, Visit visit) {
  const auto visitCell = [&](std::int64_t a, std::int64_t b) {
    if (line.alongRows) {
      visit(b, a);
    } else {
      visit(a, b);
    }
  };
  if (line.da == 0) {  // both ends in one cell
    visitCell(line.a1, line.b1);
    return;
  }
  // b = b1 + floor(n / 2da) with n = 2 (a - a1) db + da: the exact minor
  // coordinate rounded, a tie upward. The remainder of n carries the
  // rounding from one major cell to the next, 0 <= remainder < 2da.
  const std::int64_t twiceDa = 2 * line.da, twiceDb = 2 * line.db;
  const std::int64_t n = (firstA - line.a1) * twiceDb + line.da;
  const std::int64_t cellsAcross = FloorDivide(n, twiceDa);
  std::int64_t b = line.b1 + cellsAcross;
  std::int64_t remainder = n - cellsAcross * twiceDa;
  for (std::int64_t a = firstA; a <= lastA; ++a) {
    visitCell(a, b);
    remainder += twiceDb;
    if (remainder >= twiceDa) {
      remainder -= twiceDa;
      ++b;
    } else if (remainder < 0) {
      remainder += twiceDa;
      --b;
    }
  }
}

void WalkWholeLine(const CellLine& line, std::invocable<std::int64_t, std::int64_t> auto visit) {
  WalkCells(line, line.a1, line.a1 + line.da, visit);
}

// Both end cells on the surface, so every pixel between them is too.
void WalkOnSurface(const Canvas& canvas, Cell from, Cell to) {
  std::uint32_t* const pixels = canvas.pixels;
  const int width = canvas.width;
  const std::uint32_t pixel = canvas.pixel;
  WalkWholeLine(BetweenCells(from.column, from.row, to.column, to.row),
                [=](std::int64_t column, std::int64_t row) { pixels[row * width + column] = pixel; });
}

// Runs three times for every facet drawn, so it is always inlined and its
// few stores are unrolled.
[[gnu::always_inline]] inline void DrawOnSurface(const Canvas& canvas, Cell from, Cell to) {
  const int columns = to.column - from.column, rows = to.row - from.row;
  if (!ShortLinePixels::IsShort(columns, rows)) {
    WalkOnSurface(canvas, from, to);
    return;
  }
  std::uint32_t* const first =
      canvas.pixels + static_cast<std::ptrdiff_t>(from.row) * canvas.width + from.column;
  const std::uint32_t pixel = canvas.pixel;
#pragma GCC unroll 4
  for (const std::ptrdiff_t step : canvas.shortLines->steps[ShortLinePixels::Kind(columns, rows)]) {
    first[step] = pixel;
  }
}

// Moves the ends in along the segment, where they lie farther than
// kFarCells from the first pixel on either axis; false when no part of the
// segment is that near.
bool BringEndsNear(PixelPoint& from, PixelPoint& to) {
  const double columns = to.column - from.column, rows = to.row - from.row;
  if (!std::isfinite(columns) || !std::isfinite(rows)) return false;
  // The part kept, as fractions of the segment from `from` (Liang-Barsky):
  // for each side of the box, how fast the segment heads out through it and
  // how far inside `from` lies.
  double enter = 0, leave = 1;
  const std::pair<double, double> sides[] = {{-columns, from.column + kFarCells},
                                             {columns, kFarCells - from.column},
                                             {-rows, from.row + kFarCells},
                                             {rows, kFarCells - from.row}};
  for (const auto& [outward, inside] : sides) {
    if (outward == 0) {
      if (inside < 0) return false;
      continue;
    }
    const double fraction = inside / outward;
    if (outward < 0) {
      enter = std::max(enter, fraction);
    } else {
      leave = std::min(leave, fraction);
    }
  }
  if (enter > leave) return false;
  const PixelPoint start = from;
  if (enter > 0) from = {start.column + enter * columns, start.row + enter * rows};
  if (leave < 1) to = {start.column + leave * columns, start.row + leave * rows};
  return true;
}

bool IsFar(PixelPoint point) { return std::abs(point.column) > kFarCells || std::abs(point.row) > kFarCells; }

std::int64_t CellOf(double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate)); }

// A line with an end off the surface: only the major cells on the surface
// are walked, and each pixel is checked.
void DrawClipped(const Canvas& canvas, PixelPoint from, PixelPoint to) {
  if (!AllFinite({from.column, from.row, to.column, to.row})) return;
  if ((IsFar(from) || IsFar(to)) && !BringEndsNear(from, to)) return;
  const CellLine line =
      BetweenCells(CellOf(from.column), CellOf(from.row), CellOf(to.column), CellOf(to.row));
  const int majorCells = line.alongRows ? canvas.height : canvas.width;
  const std::int64_t firstA = std::max<std::int64_t>(line.a1, 0);
  const std::int64_t lastA = std::min<std::int64_t>(line.a1 + line.da, majorCells - 1);
  if (firstA > lastA) return;
  WalkCells(line, firstA, lastA, [&](std::int64_t column, std::int64_t row) {
    if (column >= 0 && column < canvas.width && row >= 0 && row < canvas.height) {
      canvas.pixels[row * canvas.width + column] = canvas.pixel;
    }
  });
}

void DrawSegment(const Canvas& canvas, PixelPoint from, PixelPoint to) {
  if (OnSurface(canvas, from) && OnSurface(canvas, to)) {
    DrawOnSurface(canvas, CellOnSurface(from), CellOnSurface(to));
  } else {
    DrawClipped(canvas, from, to);
  }
}

// Three segments, each starting where the one before it ends and the last
// ending where the first starts: the outline of a facet.
bool IsTriangleOutline(std::span<const LineSegment> segments) {
  const auto joins = [](const LineSegment& first, const LineSegment& next) {
    return first.x2 == next.x1 && first.y2 == next.y1;
  };
  return segments.size() == 3 && joins(segments[0], segments[1]) && joins(segments[1], segments[2]) &&
         joins(segments[2], segments[0]);
}

// Each corner is mapped once, and when all three are on the surface, as
// nearly every facet's are, its edges are drawn without a test per end.
void DrawTriangleOutline(const Canvas& canvas, const PixelMap& map, std::span<const LineSegment> segments) {
  const PixelPoint a = Map(map, segments[0].x1, segments[0].y1);
  const PixelPoint b = Map(map, segments[1].x1, segments[1].y1);
  const PixelPoint c = Map(map, segments[2].x1, segments[2].y1);
  if (OnSurface(canvas, a) && OnSurface(canvas, b) && OnSurface(canvas, c)) {
    const Cell cellA = CellOnSurface(a), cellB = CellOnSurface(b), cellC = CellOnSurface(c);
    DrawOnSurface(canvas, cellA, cellB);
    DrawOnSurface(canvas, cellB, cellC);
    DrawOnSurface(canvas, cellC, cellA);
  } else {
    DrawSegment(canvas, a, b);
    DrawSegment(canvas, b, c);
    DrawSegment(canvas, c, a);
  }
}

ShortLinePixels ShortLinesOfWidth(int width) {
  ShortLinePixels table;
  constexpr int kSpan = ShortLinePixels::kSpan;
  for (int rows = -kSpan; rows <= kSpan; ++rows) {
    for (int columns = -kSpan; columns <= kSpan; ++columns) {
      auto& steps = table.steps[ShortLinePixels::Kind(columns, rows)];
      std::size_t count = 0;
      WalkWholeLine(BetweenCells(0, 0, columns, rows),
                    [&](std::int64_t column, std::int64_t row) { steps[count++] = row * width + column; });
      std::fill(steps.begin() + static_cast<std::ptrdiff_t>(count), steps.end(), steps[count - 1]);
    }
  }
  return table;
}

}  // namespace

RasterSurface::RasterSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelOf(kBackground)),
      shortLines_(ShortLinesOfWidth(width_)) {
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

void RasterSurface::Lines(std::span<const LineSegment> segments, Colour colour) {
  const Canvas canvas{
      pixels_.data(), width_,         height_, static_cast<double>(width_), static_cast<double>(height_),
      &shortLines_,   PixelOf(colour)};
  const PixelMap map = map_;
  if (IsTriangleOutline(segments)) {
    DrawTriangleOutline(canvas, map, segments);
    return;
  }
  for (const LineSegment& segment : segments) {
    DrawSegment(canvas, Map(map, segment.x1, segment.y1), Map(map, segment.x2, segment.y2));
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
