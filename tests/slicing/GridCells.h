// Test helper for the layer grids: the cells that hold something, as a list
// that reads well in a failure message.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "model/Workspace.h"

namespace stlprep::support {

struct GridCell {
  int x, y, value;
  bool operator==(const GridCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GridCell& cell) {
  return out << "(" << cell.x << ", " << cell.y << ": " << cell.value << ")";
}

// Every non-zero cell of a grid, row by row.
inline std::vector<GridCell> NonZeroCells(std::span<const std::int16_t> grid) {
  std::vector<GridCell> cells;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (grid[i] != 0)
      cells.push_back({static_cast<int>(i % kGridSize), static_cast<int>(i / kGridSize), grid[i]});
  }
  return cells;
}

}  // namespace stlprep::support
