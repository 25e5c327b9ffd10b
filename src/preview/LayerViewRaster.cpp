// The layer view's grid a pixel row at a time: each pixel row takes the grid
// rows landing on it at once, their bits OR-ed.
#include "preview/LayerViewRaster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "preview/BitRuns.h"
#include "preview/GridOnLattice.h"
#include "preview/PixelFill.h"
#include "preview/PixelSse2.h"

namespace stlprep {
namespace {

// The words that hold a row's columns, without those past them.
int WordsOf(int columns) { return (columns + 63) / 64; }

// The bits of rows lo..hi OR-ed together, a stretch of words at a time
// through all the rows, so that each word of `merged` is stored once: OR-ing
// row after row into it would load each word back from a store just made,
// and stall wherever its place in memory aliases the row's. Four words a step
// where the processor has SSE2, since the compiler keeps such a loop to one.
void MergeRows(const PointGrid& grid, IndexRange rows, std::span<std::uint64_t> merged) {
  const std::uint64_t* const first = grid.bits + rows.lo * grid.wordsPerRow;
  const std::int64_t count = rows.hi - rows.lo + 1;
  const std::size_t words = merged.size();
  std::size_t w = 0;
#if STLPREP_PIXELS_SSE2
  const auto load = [](const std::uint64_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  for (; w + 4 <= words; w += 4) {
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    const std::uint64_t* at = first + w;
    for (std::int64_t row = 0; row < count; ++row, at += grid.wordsPerRow) {
      low = _mm_or_si128(low, load(at));
      high = _mm_or_si128(high, load(at + 2));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(merged.data() + w), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(merged.data() + w + 2), high);
  }
#endif
  for (; w < words; ++w) {
    std::uint64_t word = 0;
    const std::uint64_t* at = first + w;
    for (std::int64_t row = 0; row < count; ++row, at += grid.wordsPerRow) word |= *at;
    merged[w] = word;
  }
}

// The layer view's grid: columns across, rows down, every point one colour.
// Each pixel row takes the rows landing on it at once, their bits OR-ed,
// and each run of those is one stretch of the pixels its points land on.
// Gives the box of the stretches.
PixelImage::PixelBox DrawAcrossAndDown(std::uint32_t* pixels, int width, int height, const PointGrid& grid,
                                       const LatticeGrid& lattice, RasterTables& tables) {
  const ExactAxis &xAxis = lattice.x, &yAxis = lattice.y;
  const AxisCells &columns = lattice.columns, &rows = lattice.rows;
  // Whether each pixel column gets a point of some column, as a mask of all
  // ones or 0; a stretch sets only those. This and the merged bits are read
  // through spans, not the tables' vectors: the compiler cannot tell that a
  // wide store of bits or pixels leaves a vector's own pointers as they
  // were, and would read them again after each.
  tables.reachedColumns.resize(static_cast<std::size_t>(width));
  const std::span<std::uint32_t> reached = tables.reachedColumns;
  bool allReached = true;
  const IndexRange gridColumns{0, grid.columns - 1};
  const int firstCell = std::max(
      0, std::min(columns.CellOf(xAxis.Multiple(0, 0)), columns.CellOf(xAxis.Multiple(grid.columns - 1, 0))));
  const int lastCell = std::min(width - 1, std::max(columns.CellOf(xAxis.Multiple(0, 0)),
                                                    columns.CellOf(xAxis.Multiple(grid.columns - 1, 0))));
  for (int cell = firstCell; cell <= lastCell; ++cell) {
    const bool gets = !IndicesIn(columns, cell, xAxis.origin, xAxis.columnSign, gridColumns).Empty();
    reached[static_cast<std::size_t>(cell)] = gets ? ~std::uint32_t{0} : 0;
    allReached = allReached && gets;
  }
  const std::uint32_t pixel = PixelOf(grid.colour);
  tables.mergedRows.resize(static_cast<std::size_t>(WordsOf(grid.columns)));
  const std::span<std::uint64_t> merged = tables.mergedRows;
  const IndexRange gridRows{0, grid.rows - 1};
  int left = width, right = -1, top = height, bottom = -1;
  for (int pixelRow = 0; pixelRow < height; ++pixelRow) {
    const IndexRange landing = IndicesIn(rows, pixelRow, yAxis.origin, yAxis.rowSign, gridRows);
    if (landing.Empty()) continue;
    MergeRows(grid, landing, merged);
    std::uint32_t* const line = pixels + static_cast<std::size_t>(pixelRow) * static_cast<std::size_t>(width);
    bool drewInRow = false;
    ForEachBitRun(merged.data(), grid.columns, [&](int first, int last) {
      const int a = columns.CellOf(xAxis.Multiple(first, 0)), b = columns.CellOf(xAxis.Multiple(last, 0));
      const int from = std::max(std::min(a, b), 0), to = std::min(std::max(a, b), width - 1);
      if (from > to) return;
      left = std::min(left, from);
      right = std::max(right, to);
      drewInRow = true;
      if (allReached) {
        FillPixels(line + from, line + to + 1, pixel);
      } else {
        FillMaskedPixels(line + from, line + to + 1, reached.data() + from, pixel);
      }
    });
    if (drewInRow) {
      top = std::min(top, pixelRow);
      bottom = pixelRow;
    }
  }
  return {left, top, right, bottom};
}

bool AcrossAndDown(const ExactAxes& axes) {
  return axes.x.rowSign == 0 && axes.x.columnSign != 0 && axes.y.columnSign == 0 && axes.y.rowSign != 0;
}

}  // namespace

bool DrawLayerViewGrid(PixelImage& image, RasterTables& tables, const PointGrid& grid) {
  if (grid.columns <= 0 || grid.rows <= 0) return true;
  const std::optional<ExactAxes> axes = ExactAxesOf(grid);
  if (!axes || !AcrossAndDown(*axes) || grid.colour != grid.runEndColour) return false;
  const std::optional<LatticeGrid> lattice =
      GridCellsOf(image.Mapping(), image.Width(), image.Height(), tables.columns, tables.rows, grid, *axes);
  if (!lattice) return false;
  image.DrewWithin(
      DrawAcrossAndDown(image.PixelsToDraw(), image.Width(), image.Height(), grid, *lattice, tables));
  return true;
}

}  // namespace stlprep
