// The pixel cells of evenly spaced points along one axis of a surface: what a
// pixel surface keeps so that runs of points cost table lookups, not mappings.
#pragma once

#include <cstdint>
#include <vector>

namespace stlprep {

// For the points n * spacing, n = first, first + 1, ..., the cell each maps
// to along the axis (-1 before the first pixel, `pixels` past the last), and
// for each cell c the first and the last of those points in it, at c + 1
// (the points of a cell are consecutive). Made for one spacing and one
// mapping (origin, perUnit); made again when they change or a run reaches
// past it.
struct PointLattice {
  double spacing = 0, origin = 0, perUnit = 0;
  int pixels = 0;
  std::int64_t first = 0;
  std::vector<std::int32_t> cell;
  std::vector<std::int64_t> firstInCell, lastInCell;
};

}  // namespace stlprep
