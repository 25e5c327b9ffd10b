// A grid of points whose places are exact, its two axes read from the
// image's lattice tables: what the layer view's and the pile's rasterisers
// share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/PointLattice.h"

namespace stlprep {

// One axis of the grid's places when they are exact: point (c, r) lies at
// (origin + c * columnSign + r * rowSign) * unit, with every sum on the way a
// whole multiple of the power of two `unit` that IsExactMultiple takes, so
// that each run's points, however the sums are grouped and rounded, land on
// those multiples exactly.
struct ExactAxis {
  float unit;
  std::int64_t origin;
  int columnSign, rowSign;

  std::int64_t Multiple(std::int64_t column, std::int64_t row) const {
    return origin + column * columnSign + row * rowSign;
  }
};

struct ExactAxes {
  ExactAxis x, y;
};

// Both axes, when each has steps of -unit, 0 or unit, its origin a multiple
// of the unit, and every multiple of the grid, and on the way to it, exact.
std::optional<ExactAxes> ExactAxesOf(const PointGrid& grid);

// The pixel cells along one axis of the multiples lo..hi of an axis's unit,
// read from a lattice table: each multiple's cell, and each cell's multiples.
class AxisCells {
 public:
  AxisCells(const PointLattice& table, const LatticeRun& run, std::int64_t lo)
      : table_(&table), lo_(lo), cells_(run.cells) {}

  std::int32_t CellOf(std::int64_t multiple) const { return cells_[multiple - lo_]; }
  // The multiples in `cell`, lo..hi; none when lo > hi.
  std::int64_t FirstIn(int cell) const { return table_->firstInCell[static_cast<std::size_t>(cell) + 1]; }
  std::int64_t LastIn(int cell) const { return table_->lastInCell[static_cast<std::size_t>(cell) + 1]; }

 private:
  const PointLattice* table_;
  std::int64_t lo_;
  const std::int32_t* cells_;
};

// The grid's axes with the cells of the multiples each takes over the grid.
struct LatticeGrid {
  ExactAxis x, y;
  AxisCells columns, rows;
};

// The axes placed on the tables along x (`columnTable`) and y of an image
// of width x height pixels under the map, which are made or widened as
// needed; nothing when a table would grow too large.
std::optional<LatticeGrid> GridCellsOf(const PixelMap& map, int width, int height, PointLattice& columnTable,
                                       PointLattice& rowTable, const PointGrid& grid, const ExactAxes& axes);

// A range of grid indices (columns, rows or their sums and differences), lo..hi.
struct IndexRange {
  std::int64_t lo = 1, hi = 0;
  bool Empty() const { return lo > hi; }
};

// The indices n whose multiples origin + n * sign lie in `cell`, within lo..hi.
inline IndexRange IndicesIn(const AxisCells& cells, int cell, std::int64_t origin, int sign,
                            IndexRange within) {
  const std::int64_t first = cells.FirstIn(cell), last = cells.LastIn(cell);
  if (first > last) return {};
  const std::int64_t a = (first - origin) * sign, b = (last - origin) * sign;
  return {std::max(std::min(a, b), within.lo), std::min(std::max(a, b), within.hi)};
}

}  // namespace stlprep
