// The pixel-buffer surface: the linear map from the user rectangle to pixels,
// points, lines walked from cell to cell, and the kept image.
#include "preview/RasterSurface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "preview/CellLine.h"
#include "preview/FarEnds.h"
#include "preview/PixelFill.h"

namespace stlprep {

namespace {

constexpr Colour kBackground = 0xFFFFFF;  // white
constexpr std::uint32_t kSeeThrough = 0;  // every drawn pixel is opaque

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
// sets for that point, and the pixels between the two cells are walked as
// CellLine.h tells.
//
// Only pixels on the surface are set, and only the major cells on it are
// walked: a line far outside costs no more than the surface is wide or
// high, and what it sets inside is what it would set on a larger surface.
// A line whose ends lie at most kFarCells off the surface sets exactly the
// pixels of the line rule between their cells: its walk takes sums and
// products in 128 bits. A farther end is first brought in along the line
// (FarEnds.h). A line with a non-finite end sets nothing.

PixelPoint Map(const PixelMap& map, UserPoint point) { return {map.Column(point.x), map.Row(point.y)}; }

struct Cell {
  int column, row;
};

// What drawing needs of the surface, read once per call so that no store
// into the buffer makes the compiler read it again.
struct Canvas {
  std::uint32_t* pixels;
  int width, height;
  double columnLimit, rowLimit;  // the width and the height, to compare pixel coordinates with
  const ShortLines* shortLines;
  const ShortLines::Steps* stepsByDistance;
  std::uint32_t pixel;
};

Canvas CanvasOf(std::vector<std::uint32_t>& pixels, int width, int height, const ShortLines& shortLines,
                Colour colour) {
  return {pixels.data(),
          width,
          height,
          static_cast<double>(width),
          static_cast<double>(height),
          &shortLines,
          shortLines.ByDistance(),
          PixelOf(colour)};
}

// As PSet tells it: a point on the far border of the rectangle is outside.
// The tests are joined without branching, as they are for nearly every
// point of a model that fits its pictures.
bool OnSurface(const Canvas& canvas, PixelPoint point) {
  return (point.column >= 0) & (point.column < canvas.columnLimit) & (point.row >= 0) &
         (point.row < canvas.rowLimit);
}

// For a point on the surface, whose coordinates are not negative.
Cell CellOnSurface(PixelPoint point) { return {static_cast<int>(point.column), static_cast<int>(point.row)}; }

std::ptrdiff_t IndexOf(const Canvas& canvas, Cell cell) {
  return static_cast<std::ptrdiff_t>(cell.row) * canvas.width + cell.column;
}

// Both end cells on the surface, so every pixel between them is too.
void WalkOnSurface(const Canvas& canvas, Cell from, Cell to) {
  std::uint32_t* const pixels = canvas.pixels;
  const int width = canvas.width;
  const std::uint32_t pixel = canvas.pixel;
  WalkWholeLine(BetweenCells(from.column, from.row, to.column, to.row),
                [=](std::int64_t column, std::int64_t row) { pixels[row * width + column] = pixel; });
}

// Sets the pixels of a short line after its first end's, which a line
// drawn before it in an outline has set as its last; a line within one cell
// sets that cell. Runs three times for every facet drawn, so it is always
// inlined and its few stores are unrolled.
[[gnu::always_inline]] inline void DrawShortAfterFirstPixel(const Canvas& canvas, std::ptrdiff_t from,
                                                            std::ptrdiff_t to) {
  std::uint32_t* const first = canvas.pixels + from;
  const std::uint32_t pixel = canvas.pixel;
#pragma GCC unroll 3
  for (const std::int32_t step : canvas.stepsByDistance[to - from]) first[step] = pixel;
}

// Both ends on the surface.
void DrawOnSurface(const Canvas& canvas, Cell from, Cell to) {
  if (!canvas.shortLines->IsShort(to.column - from.column, to.row - from.row)) {
    WalkOnSurface(canvas, from, to);
    return;
  }
  const std::ptrdiff_t first = IndexOf(canvas, from);
  canvas.pixels[first] = canvas.pixel;
  DrawShortAfterFirstPixel(canvas, first, IndexOf(canvas, to));
}

std::int64_t CellOf(double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate)); }

// A line with an end off the surface: only the major cells on the surface
// are walked, and each pixel is checked.
void DrawClipped(const Canvas& canvas, PixelPoint from, PixelPoint to) {
  if (!AllFinite({from.column, from.row, to.column, to.row})) return;
  const double columns = canvas.columnLimit, rows = canvas.rowLimit;
  const bool far = IsFar(from, columns, rows) || IsFar(to, columns, rows);
  if (far && !BringEndsNear(from, to, columns, rows)) return;
  const CellLine line =
      BetweenCells(CellOf(from.column), CellOf(from.row), CellOf(to.column), CellOf(to.row));
  const int majorCells = line.alongRows ? canvas.height : canvas.width;
  const std::int64_t firstA = std::max<std::int64_t>(line.a1, 0);
  const std::int64_t lastA = std::min<std::int64_t>(line.a1 + line.da, majorCells - 1);
  if (firstA > lastA) return;
  WalkCells<__int128>(line, firstA, lastA, [&](std::int64_t column, std::int64_t row) {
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

// An outline with a long edge or a corner off the surface, edge by edge,
// kept out of the loop over small ones.
[[gnu::noinline]] void DrawOutlineByEdges(const Canvas& canvas, const PixelMap& map,
                                          const Triangle& corners) {
  const PixelPoint a = Map(map, corners[0]), b = Map(map, corners[1]), c = Map(map, corners[2]);
  DrawSegment(canvas, a, b);
  DrawSegment(canvas, b, c);
  DrawSegment(canvas, c, a);
}

#if defined(__SSE2__)

// A small outline: one whose corners lie on the surface and whose edges are
// all short, as nearly every facet's of a model is. Its three corners are
// mapped, tested and turned into pixel indices two coordinates at a time,
// (column, row) in one register, with the same operations the map does one
// at a time, so they land in the same cells.
struct SmallOutlines {
  __m128d leftTop, perUnit, limits;
  __m128i indexWeights;  // (1, width) for each corner's (column, row)

  // Surfaces whose cells and indices fit the 16-bit and 32-bit lanes.
  static bool Fit(int width, int height) {
    constexpr int kMost = std::numeric_limits<std::int16_t>::max();
    return width <= kMost && height <= kMost;
  }

  SmallOutlines(const PixelMap& map, const Canvas& canvas) {
    const auto width = static_cast<std::int16_t>(canvas.width);
    leftTop = _mm_setr_pd(map.left, map.top);
    perUnit = _mm_setr_pd(map.columnsPerUnit, map.rowsPerUnit);
    limits = _mm_setr_pd(canvas.columnLimit, canvas.rowLimit);
    indexWeights = _mm_setr_epi16(1, width, 1, width, 1, width, 0, 0);
  }

  __m128d MapCorner(const UserPoint& corner) const {
    const __m128 user = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&corner)));
    return _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(user), leftTop), perUnit);
  }

  // Draws the outline when it is small; false, with nothing drawn, when not.
  [[gnu::always_inline]] bool Draw(const Canvas& canvas, const Triangle& corners) const {
    const __m128d a = MapCorner(corners[0]), b = MapCorner(corners[1]), c = MapCorner(corners[2]);
    // On the surface: the least coordinates not negative, the greatest
    // below the limits, none of them not a number (which min and max drop).
    const __m128d least = _mm_min_pd(_mm_min_pd(a, b), c), greatest = _mm_max_pd(_mm_max_pd(a, b), c);
    const __m128d numbers = _mm_and_pd(_mm_cmpord_pd(a, b), _mm_cmpord_pd(c, c));
    const __m128d onSurface = _mm_and_pd(_mm_and_pd(numbers, _mm_cmpge_pd(least, _mm_setzero_pd())),
                                         _mm_cmplt_pd(greatest, limits));
    // The cells as 16-bit (column, row) of a, b and c; off the surface they
    // are nonsense, but then nothing is drawn.
    const __m128i cells =
        _mm_packs_epi32(_mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b)), _mm_cvttpd_epi32(c));
    const __m128i cellsB = _mm_srli_si128(cells, 4), cellsC = _mm_srli_si128(cells, 8);
    const __m128i span = _mm_sub_epi16(_mm_max_epi16(_mm_max_epi16(cells, cellsB), cellsC),
                                       _mm_min_epi16(_mm_min_epi16(cells, cellsB), cellsC));
    const __m128i tooLong = _mm_cmpgt_epi16(span, _mm_set1_epi16(ShortLines::kSpan));
    // Small when no coordinate is off and no edge too long: both masks 0.
    const int offOrLong = (_mm_movemask_pd(onSurface) ^ 0b11) | (_mm_movemask_epi8(tooLong) & 0b1111);
    if (offOrLong != 0) [[unlikely]]
      return false;
    // Each corner's column + row * width, the index of its pixel.
    const __m128i indices = _mm_madd_epi16(cells, indexWeights);
    const std::ptrdiff_t pixelA = _mm_cvtsi128_si32(indices);
    const std::ptrdiff_t pixelB = _mm_cvtsi128_si32(_mm_shuffle_epi32(indices, 1));
    const std::ptrdiff_t pixelC = _mm_cvtsi128_si32(_mm_shuffle_epi32(indices, 2));
    DrawShortAfterFirstPixel(canvas, pixelA, pixelB);
    DrawShortAfterFirstPixel(canvas, pixelB, pixelC);
    DrawShortAfterFirstPixel(canvas, pixelC, pixelA);
    return true;
  }
};

#else

// Without SSE2 every outline is drawn edge by edge.
struct SmallOutlines {
  static bool Fit(int, int) { return false; }
  SmallOutlines(const PixelMap&, const Canvas&) {}
  bool Draw(const Canvas&, const Triangle&) const { return false; }
};

#endif

}  // namespace

RasterSurface::RasterSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelOf(kBackground)),
      shortLines_(width_) {
  SetUserRectangle(0, 0, width_, height_);
  MarkAllDrawn();
}

void RasterSurface::Scale(double x1, double y1, double x2, double y2) {
  if (AllFinite({x1, y1, x2, y2})) SetUserRectangle(x1, y1, x2, y2);
}

void RasterSurface::Cls() {
  std::fill(pixels_.begin(), pixels_.end(), PixelOf(kBackground));
  MarkAllDrawn();
}

void RasterSurface::MarkDrawn(const PixelBox& box) {
  if (box.left > box.right || box.top > box.bottom) return;
  if (drawn_.left > drawn_.right || drawn_.top > drawn_.bottom) {
    drawn_ = box;
    return;
  }
  drawn_ = {std::min(drawn_.left, box.left), std::min(drawn_.top, box.top), std::max(drawn_.right, box.right),
            std::max(drawn_.bottom, box.bottom)};
}

// The pixels of rows firstRow..lastRow cut to the surface, as [first, end).
std::pair<std::size_t, std::size_t> RasterSurface::RowPixels(int firstRow, int lastRow) const {
  const int first = std::max(firstRow, 0), last = std::min(lastRow, height_ - 1);
  if (first > last) return {0, 0};
  const auto width = static_cast<std::size_t>(width_);
  return {static_cast<std::size_t>(first) * width, (static_cast<std::size_t>(last) + 1) * width};
}

void RasterSurface::MakeSeeThrough(int firstRow, int lastRow) {
  const auto [first, end] = RowPixels(firstRow, lastRow);
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(first),
            pixels_.begin() + static_cast<std::ptrdiff_t>(end), kSeeThrough);
  drawn_ = {};
}

namespace {

// Pixels from..end - 1 of the draft laid over those of the picture: a
// see-through pixel is 0, so the old pixel is kept by an OR with it masked by
// whether the draft's is 0, no branch, four pixels at a time; sixteen
// see-through pixels in a row are passed over without a store.
void LayOverPixels(const std::uint32_t* drawn, std::uint32_t* pixel, std::size_t from, std::size_t end) {
  static_assert(kSeeThrough == 0);
  std::size_t i = from;
#if defined(__SSE2__)
  const auto load = [](const std::uint32_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const auto layFour = [&](std::size_t at, __m128i over) {
    const __m128i keep = _mm_cmpeq_epi32(over, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + at),
                     _mm_or_si128(over, _mm_and_si128(load(pixel + at), keep)));
  };
  for (; i + 16 <= end; i += 16) {
    const __m128i a = load(drawn + i), b = load(drawn + i + 4), c = load(drawn + i + 8),
                  d = load(drawn + i + 12);
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF) continue;
    layFour(i, a);
    layFour(i + 4, b);
    layFour(i + 8, c);
    layFour(i + 12, d);
  }
  for (; i + 4 <= end; i += 4) layFour(i, load(drawn + i));
#endif
  for (; i < end; ++i) {
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>(drawn[i] == kSeeThrough);
    pixel[i] = drawn[i] | (pixel[i] & keep);
  }
}

}  // namespace

// Outside the box of what the draft drew since it was made see-through, its
// pixels in those rows are see-through still.
void RasterSurface::LayOver(const RasterSurface& draft, int firstRow, int lastRow) {
  assert(draft.width_ == width_ && draft.height_ == height_);
  const PixelBox& box = draft.drawn_;
  const int top = std::max({firstRow, box.top, 0}), bottom = std::min({lastRow, box.bottom, height_ - 1});
  const int left = std::max(box.left, 0), right = std::min(box.right, width_ - 1);
  if (left > right) return;
  const auto width = static_cast<std::size_t>(width_);
  for (int row = top; row <= bottom; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * width;
    LayOverPixels(draft.pixels_.data(), pixels_.data(), start + static_cast<std::size_t>(left),
                  start + static_cast<std::size_t>(right) + 1);
  }
}

void RasterSurface::SwapImage(RasterSurface& other) {
  assert(other.width_ == width_ && other.height_ == height_);
  pixels_.swap(other.pixels_);
  MarkAllDrawn();
  other.MarkAllDrawn();
}

void RasterSurface::PSet(float x, float y, Colour colour) {
  const double column = map_.Column(x), row = map_.Row(y);
  // A pixel holds the points from its top-left edge up to, not including,
  // the next pixel's, so a point on the far border of the rectangle is
  // outside.
  if (!(column >= 0 && column < width_ && row >= 0 && row < height_)) return;
  pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(column)] = PixelOf(colour);
  MarkAllDrawn();
}

void RasterSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
  MarkAllDrawn();
  DrawSegment(CanvasOf(pixels_, width_, height_, shortLines_, colour), Map(map_, {x1, y1}),
              Map(map_, {x2, y2}));
}

// A small outline is drawn without a test per end or a walk.
void RasterSurface::Outlines(std::span<const Triangle> triangles, Colour colour) {
  MarkAllDrawn();
  const Canvas canvas = CanvasOf(pixels_, width_, height_, shortLines_, colour);
  const PixelMap map = map_;
  const SmallOutlines small(map, canvas);
  const bool smallOnes = shortLines_.Usable() && SmallOutlines::Fit(width_, height_);
  for (const Triangle& corners : triangles) {
    if (!(smallOnes && small.Draw(canvas, corners))) DrawOutlineByEdges(canvas, map, corners);
  }
}

void RasterSurface::Refresh() {
  if (refreshObserver_.call) refreshObserver_.call();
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
