// The tables a pixel surface keeps for its rasterisers: sized by the first
// drawings that need them and reused by every drawing after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "preview/GridOnLattice.h"
#include "preview/PointLattice.h"

namespace stlprep {

// A layer is drawn on the same surfaces layer after layer, so its grids find
// these already as large as they need: drawing a layer sizes no table. Each
// drawing writes what it reads of them first; between drawings they hold
// nothing of use.
struct RasterTables {
  // Runs of points on evenly spaced places, along x and along y.
  PointLattice columns, rows;
  // A pile grid's rows' first and last set bits, and those of its blocks of rows.
  std::vector<std::int32_t> rowFirst, rowLast, blockFirst, blockLast;
  // The differences each pixel column of the pile takes, the sums each pixel
  // row takes, and the differences each pixel row's set points can have.
  std::vector<IndexRange> columnDifferences, rowSums, rowReach;
  // The pile's pixel column of each difference and pixel row start of each sum.
  std::vector<std::ptrdiff_t> pixelColumn, pixelRowStart;
  // The layer view's mask of the pixel columns its grid reaches, and its rows
  // that land on one pixel row OR-ed.
  std::vector<std::uint32_t> reachedColumns;
  std::vector<std::uint64_t> mergedRows;
};

}  // namespace stlprep
