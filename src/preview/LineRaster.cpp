// The pixel image's lines, walked from cell to cell, and its triangle
// outlines, the small ones drawn from a table of short lines.
#include "preview/LineRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "preview/CellLine.h"
#include "preview/FarEnds.h"
#include "preview/PixelFill.h"
#include "preview/PixelSse2.h"

namespace stlprep {
namespace {

// Only the major cells of a line on the image are walked, and a line whose
// ends lie at most kFarCells off it sets exactly the pixels of the line rule
// between their cells: its walk takes sums and products in 128 bits. A
// farther end is first brought in along the line (FarEnds.h).

PixelPoint Map(const PixelMap& map, UserPoint point) { return {map.Column(point.x), map.Row(point.y)}; }

struct Cell {
  int column, row;
};

// What drawing needs of the image, read once per call so that no store
// into the buffer makes the compiler read it again.
struct Canvas {
  std::uint32_t* pixels;
  int width, height;
  double columnLimit, rowLimit;  // the width and the height, to compare pixel coordinates with
  const ShortLines* shortLines;
  const ShortLines::Steps* stepsByDistance;
  std::uint32_t pixel;
};

// Every line and outline may reach any pixel of the image.
Canvas CanvasOf(PixelImage& image, const ShortLines& shortLines, Colour colour) {
  const int width = image.Width(), height = image.Height();
  return {image.DrawAnywhere(),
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

bool IsFinite(PixelPoint point) { return std::isfinite(point.column) && std::isfinite(point.row); }

std::int64_t CellOf(double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate)); }

// A line with an end off the surface: only the major cells on the surface
// are walked, and each pixel is checked.
void DrawClipped(const Canvas& canvas, PixelPoint from, PixelPoint to) {
  if (!IsFinite(from) || !IsFinite(to)) return;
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

#if STLPREP_PIXELS_SSE2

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

void DrawLine(PixelImage& image, const ShortLines& shortLines, UserPoint from, UserPoint to, Colour colour) {
  const PixelMap& map = image.Mapping();
  DrawSegment(CanvasOf(image, shortLines, colour), Map(map, from), Map(map, to));
}

void DrawOutlines(PixelImage& image, const ShortLines& shortLines, std::span<const Triangle> triangles,
                  Colour colour) {
  const Canvas canvas = CanvasOf(image, shortLines, colour);
  const PixelMap map = image.Mapping();
  const SmallOutlines small(map, canvas);
  const bool smallOnes = shortLines.Usable() && SmallOutlines::Fit(canvas.width, canvas.height);
  for (const Triangle& corners : triangles) {
    if (!(smallOnes && small.Draw(canvas, corners))) DrawOutlineByEdges(canvas, map, corners);
  }
}

}  // namespace stlprep
