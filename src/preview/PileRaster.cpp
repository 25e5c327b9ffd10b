// The pile's grid a pixel at a time: point (c, r) lands on the pixel column
// of r - c and the pixel row of r + c, drawn in order or searched per pixel.
#include "preview/PileRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "preview/BitRuns.h"
#include "preview/GridOnLattice.h"
#include "preview/PixelFill.h"

namespace stlprep {
namespace {

// Halves rounded down and up; C++ shifts a negative number arithmetically.
std::int64_t FloorHalf(std::int64_t v) { return v >> 1; }
std::int64_t CeilHalf(std::int64_t v) { return -(-v >> 1); }

// Rows are taken in blocks of this many when a pixel is searched.
constexpr int kBlockRows = 8;

// Each row's first and last set bit (first > last for an empty row), the
// least first and greatest last of each block of kBlockRows rows, and the
// least and greatest of all of them and of the rows that have any; and the
// differences r - c and sums r + c of the set points, which for a round part
// span less than those of its box of rows and columns.
struct GridExtent {
  std::span<const std::int32_t> first, last;
  std::span<const std::int32_t> blockFirst, blockLast;
  int firstRow, lastRow, firstColumn, lastColumn;
  IndexRange differences, sums;
};

// Fills the tables' rows and blocks for the grid.
GridExtent ExtentOf(const PointGrid& grid, RasterTables& tables) {
  const auto rows = static_cast<std::size_t>(grid.rows);
  const std::size_t blocks = (rows + kBlockRows - 1) / kBlockRows;
  std::vector<std::int32_t>&first = tables.rowFirst, &last = tables.rowLast;
  std::vector<std::int32_t>&blockFirst = tables.blockFirst, &blockLast = tables.blockLast;
  first.resize(rows);
  last.resize(rows);
  blockFirst.assign(blocks, grid.columns);
  blockLast.assign(blocks, -1);
  GridExtent extent{first,
                    last,
                    blockFirst,
                    blockLast,
                    grid.rows,
                    -1,
                    grid.columns,
                    -1,
                    {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()},
                    {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}};
  for (int row = 0; row < grid.rows; ++row) {
    const std::uint64_t* bits = grid.bits + row * grid.wordsPerRow;
    const int rowFirst = NextBitUnlike(bits, 0, grid.columns, 0);
    const int rowLast = rowFirst < grid.columns ? HighestSetBitIn(bits, rowFirst, grid.columns - 1) : -1;
    const auto r = static_cast<std::size_t>(row), block = r / kBlockRows;
    first[r] = rowFirst;
    last[r] = rowLast;
    if (rowFirst > rowLast) continue;
    blockFirst[block] = std::min(blockFirst[block], rowFirst);
    blockLast[block] = std::max(blockLast[block], rowLast);
    extent.firstRow = std::min(extent.firstRow, row);
    extent.lastRow = row;
    extent.firstColumn = std::min(extent.firstColumn, rowFirst);
    extent.lastColumn = std::max(extent.lastColumn, rowLast);
    extent.differences = {std::min<std::int64_t>(extent.differences.lo, row - rowLast),
                          std::max<std::int64_t>(extent.differences.hi, row - rowFirst)};
    extent.sums = {std::min<std::int64_t>(extent.sums.lo, row + rowFirst),
                   std::max<std::int64_t>(extent.sums.hi, row + rowLast)};
  }
  return extent;
}

// The pixel the set point at (column, row) leaves as the last on its pixel:
// `end` where its run ends there, `body` where it goes on.
template <typename Pixel>
Pixel PixelOfSetPoint(const PointGrid& grid, const std::uint64_t* bits, int column, Pixel body, Pixel end) {
  const int next = column + 1;
  const bool runGoesOn = next < grid.columns && ((bits[next / 64] >> (next % 64)) & 1) != 0;
  return runGoesOn ? body : end;
}

// The pixel the highest set point in `row` between columns lo..hi leaves,
// 0 when the row has none there.
template <typename Pixel>
Pixel LastInRow(const PointGrid& grid, std::int64_t row, std::int64_t lo, std::int64_t hi, Pixel body,
                Pixel end) {
  const std::uint64_t* bits = grid.bits + row * grid.wordsPerRow;
  const int found = HighestSetBitIn(bits, static_cast<int>(lo), static_cast<int>(hi));
  return found < 0 ? 0 : PixelOfSetPoint(grid, bits, found, body, end);
}

// The pixel the last of the set points with differences d and sums s leaves
// (0 when there is none): the one of the highest row, and in it of the
// highest column. The point at the top of the spans, which inside a part is
// nearly always set, is tried first. Then rows are searched from the top
// down, a block at a time: a block none of whose rows' set points can lie
// in the spans, such as the rows beside a part's outline, is passed over at
// one test.
template <typename Pixel>
Pixel LastPointIn(const PointGrid& grid, const GridExtent& extent, IndexRange d, IndexRange s, Pixel body,
                  Pixel end) {
  const std::int64_t top = FloorHalf(s.hi + d.hi), topColumn = s.hi - top;
  if (top >= extent.firstRow && top <= extent.lastRow && topColumn >= 0 && topColumn < grid.columns &&
      topColumn <= top - d.lo) {
    const std::uint64_t* bits = grid.bits + top * grid.wordsPerRow;
    if (((bits[topColumn / 64] >> (topColumn % 64)) & 1) != 0) {
      return PixelOfSetPoint(grid, bits, static_cast<int>(topColumn), body, end);
    }
  }
  const std::int64_t bottom = std::max<std::int64_t>(extent.firstRow, CeilHalf(s.lo + d.lo));
  std::int64_t row = std::min<std::int64_t>(extent.lastRow, top);
  while (row >= bottom) {
    const auto block = static_cast<std::size_t>(row / kBlockRows);
    const std::int64_t blockBottom = std::max(bottom, static_cast<std::int64_t>(block) * kBlockRows);
    // The columns rows blockBottom..row can have in the spans.
    const std::int64_t reachLo =
        std::max({blockBottom - d.hi, s.lo - row, std::int64_t{extent.blockFirst[block]}});
    const std::int64_t reachHi =
        std::min({row - d.lo, s.hi - blockBottom, std::int64_t{extent.blockLast[block]}});
    if (reachLo > reachHi) {
      row = blockBottom - 1;
      continue;
    }
    for (; row >= blockBottom; --row) {
      const auto r = static_cast<std::size_t>(row);
      const std::int64_t lo = std::max({row - d.hi, s.lo - row, std::int64_t{extent.first[r]}});
      const std::int64_t hi = std::min({row - d.lo, s.hi - row, std::int64_t{extent.last[r]}});
      if (lo > hi) continue;
      const Pixel pixel = LastInRow(grid, row, lo, hi, body, end);
      if (pixel != 0) return pixel;
    }
  }
  return 0;
}

// The differences d = r - c of the points with sums s = r + c in `sums`,
// rows r in `rows` and columns c in `columns`, or a span that holds them.
IndexRange DifferencesIn(IndexRange sums, IndexRange rows, IndexRange columns) {
  return {std::max({rows.lo - columns.hi, 2 * rows.lo - sums.hi, sums.lo - 2 * columns.hi}),
          std::min({rows.hi - columns.lo, 2 * rows.hi - sums.lo, sums.hi - 2 * columns.lo})};
}

// For each pixel row of the pile, whose points have the sums rowSums[row],
// a span that holds the differences of its set points: the union of what
// each block of rows can put there. Only pixels over it are searched, so a
// part's outline, not the grid's, bounds the search.
void ReachOfPixelRows(const GridExtent& extent, const std::vector<IndexRange>& rowSums,
                      const ExactAxis& yAxis, const AxisCells& rows, std::vector<IndexRange>& reach) {
  const auto height = static_cast<int>(rowSums.size());
  reach.assign(rowSums.size(), IndexRange{std::numeric_limits<std::int64_t>::max(),
                                          std::numeric_limits<std::int64_t>::min()});
  for (std::size_t block = 0; block < extent.blockFirst.size(); ++block) {
    const IndexRange blockColumns{extent.blockFirst[block], extent.blockLast[block]};
    if (blockColumns.Empty()) continue;
    const auto firstRow = static_cast<std::int64_t>(block) * kBlockRows;
    const IndexRange blockRows{firstRow, std::min<std::int64_t>(firstRow + kBlockRows - 1, extent.lastRow)};
    const IndexRange blockSums{blockRows.lo + blockColumns.lo, blockRows.hi + blockColumns.hi};
    const int a = rows.CellOf(yAxis.origin + yAxis.rowSign * blockSums.lo);
    const int b = rows.CellOf(yAxis.origin + yAxis.rowSign * blockSums.hi);
    const int from = std::max(std::min(a, b), 0), to = std::min(std::max(a, b), height - 1);
    for (int pixelRow = from; pixelRow <= to; ++pixelRow) {
      const IndexRange& pixelSums = rowSums[static_cast<std::size_t>(pixelRow)];
      const IndexRange sums{std::max(pixelSums.lo, blockSums.lo), std::min(pixelSums.hi, blockSums.hi)};
      if (sums.Empty()) continue;
      const IndexRange d = DifferencesIn(sums, blockRows, blockColumns);
      IndexRange& into = reach[static_cast<std::size_t>(pixelRow)];
      into = {std::min(into.lo, d.lo), std::max(into.hi, d.hi)};
    }
  }
}

// The pile's grid: point (c, r) lands on the pixel column of its difference
// d = r - c and on the pixel row of its sum s = r + c, so a pixel's points
// are those whose d and s lie in two spans, and its colour is that of the
// last of them to be drawn.
template <typename Pixel>
void DrawAlongDiagonals(const PileCanvas<Pixel>& canvas, const PointGrid& grid, const GridExtent& extent,
                        const LatticeGrid& lattice, RasterTables& tables) {
  // Locals, not the canvas's fields, which a store of a pixel might change
  // as far as the compiler knows.
  const int width = canvas.width, height = canvas.height;
  Pixel* const pixels = canvas.pixels;
  const Pixel body = canvas.body, end = canvas.end;
  const ExactAxis &xAxis = lattice.x, &yAxis = lattice.y;
  const AxisCells &columns = lattice.columns, &rows = lattice.rows;
  if (extent.firstRow > extent.lastRow) return;
  const IndexRange differences = extent.differences, sums = extent.sums;
  std::vector<IndexRange>& columnDifferences = tables.columnDifferences;
  columnDifferences.resize(static_cast<std::size_t>(width));
  for (int cell = 0; cell < width; ++cell) {
    columnDifferences[static_cast<std::size_t>(cell)] =
        IndicesIn(columns, cell, xAxis.origin, xAxis.rowSign, differences);
  }
  std::vector<IndexRange>& rowSums = tables.rowSums;
  rowSums.resize(static_cast<std::size_t>(height));
  for (int cell = 0; cell < height; ++cell) {
    rowSums[static_cast<std::size_t>(cell)] = IndicesIn(rows, cell, yAxis.origin, yAxis.rowSign, sums);
  }
  std::vector<IndexRange>& reach = tables.rowReach;
  ReachOfPixelRows(extent, rowSums, yAxis, rows, reach);
  for (int pixelRow = 0; pixelRow < height; ++pixelRow) {
    const IndexRange& s = rowSums[static_cast<std::size_t>(pixelRow)];
    const IndexRange& band = reach[static_cast<std::size_t>(pixelRow)];
    if (s.Empty() || band.Empty()) continue;
    const int a = columns.CellOf(xAxis.origin + xAxis.rowSign * band.lo);
    const int b = columns.CellOf(xAxis.origin + xAxis.rowSign * band.hi);
    const int from = std::max(std::min(a, b), 0), to = std::min(std::max(a, b), width - 1);
    Pixel* const line = pixels + static_cast<std::size_t>(pixelRow) * static_cast<std::size_t>(width);
    for (int cell = from; cell <= to; ++cell) {
      const IndexRange& cellD = columnDifferences[static_cast<std::size_t>(cell)];
      const IndexRange d{std::max(cellD.lo, band.lo), std::min(cellD.hi, band.hi)};
      if (d.Empty()) continue;
      const Pixel pixel = LastPointIn(grid, extent, d, s, body, end);
      if (pixel != 0) line[cell] = pixel;
    }
  }
}

// The pixels a pile grid's set points can land on: those of their
// differences and sums, the cells being in order along each.
PixelImage::PixelBox PileBox(const GridExtent& extent, int width, int height, const LatticeGrid& lattice) {
  const ExactAxis &xAxis = lattice.x, &yAxis = lattice.y;
  const AxisCells &columns = lattice.columns, &rows = lattice.rows;
  if (extent.firstRow > extent.lastRow) return {};
  const auto cellsBetween = [](int a, int b, int pixels) {
    return std::pair{std::max(std::min(a, b), 0), std::min(std::max(a, b), pixels - 1)};
  };
  const auto [left, right] =
      cellsBetween(columns.CellOf(xAxis.origin + xAxis.rowSign * extent.differences.lo),
                   columns.CellOf(xAxis.origin + xAxis.rowSign * extent.differences.hi), width);
  const auto [top, bottom] = cellsBetween(rows.CellOf(yAxis.origin + yAxis.rowSign * extent.sums.lo),
                                          rows.CellOf(yAxis.origin + yAxis.rowSign * extent.sums.hi), height);
  return {left, top, right, bottom};
}

// Points of the pile a pixel holds, at most, for it to be drawn point by
// point in drawing order: a point costs about a store, a pixel's search
// several times that (a sphere's widest layer at 5.6 points a pixel is
// searched in 56 us, drawn in order in 66; at 3.9 both take 45). And the most
// points its grid may have for each pixel of the surface, since drawing in
// order also pays for the points that land off the surface or on no searched
// pixel.
constexpr double kMostPointsPerPixelInOrder = 4;
constexpr double kMostGridPointsPerSurfacePixelInOrder = 4;

// The points of the pile a pixel holds on average: the differences one pixel
// column spans times the sums one pixel row spans, halved, since a point's
// difference and sum are both even or both odd.
double PilePointsPerPixel(const PixelMap& map, const ExactAxis& xAxis, const ExactAxis& yAxis) {
  const double differences = 1 / std::fabs(map.columnsPerUnit * xAxis.unit);
  const double sums = 1 / std::fabs(map.rowsPerUnit * yAxis.unit);
  return differences * sums / 2;
}

bool DrawsPileInOrder(const PixelMap& map, int width, int height, const PointGrid& grid,
                      const ExactAxis& xAxis, const ExactAxis& yAxis) {
  const double gridPoints = static_cast<double>(grid.columns) * grid.rows;
  const double surfacePixels = static_cast<double>(width) * height;
  return PilePointsPerPixel(map, xAxis, yAxis) <= kMostPointsPerPixelInOrder &&
         gridPoints <= kMostGridPointsPerSurfacePixelInOrder * surfacePixels;
}

// The pile's grid point by point in drawing order, rows up and columns along
// each, the last point on a pixel leaving its colour there. A point's pixel
// column is read from a table by its difference d = r - c, its pixel row's
// start from one by its sum s = r + c; -1 in either when it is off the
// surface.
template <typename Pixel>
void DrawAlongDiagonalsInOrder(const PileCanvas<Pixel>& canvas, const PointGrid& grid,
                               const LatticeGrid& lattice, RasterTables& tables) {
  const int width = canvas.width, height = canvas.height;
  const ExactAxis &xAxis = lattice.x, &yAxis = lattice.y;
  const AxisCells &columns = lattice.columns, &rows = lattice.rows;
  const auto indices = static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(grid.rows) - 1;
  const std::int64_t lowestDifference = -(grid.columns - 1);
  std::vector<std::ptrdiff_t>&pixelColumn = tables.pixelColumn, &pixelRowStart = tables.pixelRowStart;
  pixelColumn.resize(indices);
  pixelRowStart.resize(indices);
  for (std::size_t i = 0; i < indices; ++i) {
    const auto index = static_cast<std::int64_t>(i);
    const int column = columns.CellOf(xAxis.origin + xAxis.rowSign * (lowestDifference + index));
    pixelColumn[i] = column >= 0 && column < width ? column : -1;
    const int row = rows.CellOf(yAxis.origin + yAxis.rowSign * index);
    pixelRowStart[i] = row >= 0 && row < height ? static_cast<std::ptrdiff_t>(row) * width : -1;
  }
  Pixel* const pixels = canvas.pixels;
  const Pixel body = canvas.body, end = canvas.end;
  for (int row = 0; row < grid.rows; ++row) {
    // Point (c, row) reads rowStart[c] and column[-c].
    const std::ptrdiff_t* const rowStart = pixelRowStart.data() + row;
    const std::ptrdiff_t* const column = pixelColumn.data() + (row - lowestDifference);
    ForEachBitRun(grid.bits + row * grid.wordsPerRow, grid.columns, [&](int first, int last) {
      for (int c = first; c <= last; ++c) {
        const std::ptrdiff_t x = column[-c], y = rowStart[c];
        if ((x | y) >= 0) pixels[y + x] = c == last ? end : body;
      }
    });
  }
}

bool AlongDiagonals(const ExactAxes& axes) {
  return axes.x.columnSign != 0 && axes.x.columnSign == -axes.x.rowSign && axes.y.columnSign != 0 &&
         axes.y.columnSign == axes.y.rowSign;
}

// The grid on the canvas, or nothing, with nothing drawn, when it is not one
// the pile's rasterisers take; otherwise the box its points can reach.
template <typename Pixel>
std::optional<PixelImage::PixelBox> DrawPile(const PileCanvas<Pixel>& canvas, RasterTables& tables,
                                             const PointGrid& grid) {
  if (grid.columns <= 0 || grid.rows <= 0) return PixelImage::PixelBox{};
  const std::optional<ExactAxes> axes = ExactAxesOf(grid);
  if (!axes || !AlongDiagonals(*axes)) return std::nullopt;
  const std::optional<LatticeGrid> lattice =
      GridCellsOf(canvas.map, canvas.width, canvas.height, tables.columns, tables.rows, grid, *axes);
  if (!lattice) return std::nullopt;
  const GridExtent extent = ExtentOf(grid, tables);
  if (DrawsPileInOrder(canvas.map, canvas.width, canvas.height, grid, axes->x, axes->y)) {
    DrawAlongDiagonalsInOrder(canvas, grid, *lattice, tables);
  } else {
    DrawAlongDiagonals(canvas, grid, extent, *lattice, tables);
  }
  return PileBox(extent, canvas.width, canvas.height, *lattice);
}

}  // namespace

bool DrawPileGrid(PixelImage& image, RasterTables& tables, const PointGrid& grid) {
  const PileCanvas<std::uint32_t> canvas{image.PixelsToDraw(), image.Width(),
                                         image.Height(),       image.Mapping(),
                                         PixelOf(grid.colour), PixelOf(grid.runEndColour)};
  const std::optional<PixelImage::PixelBox> box = DrawPile(canvas, tables, grid);
  if (box) image.DrewWithin(*box);
  return box.has_value();
}

std::optional<PixelImage::PixelBox> DrawPileCodes(const PileCanvas<char8_t>& canvas, RasterTables& tables,
                                                  const PointGrid& grid) {
  return DrawPile(canvas, tables, grid);
}

}  // namespace stlprep
