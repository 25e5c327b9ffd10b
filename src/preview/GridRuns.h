// A grid of points as its runs of points, in the order a surface draws them:
// what drawing a grid point by point means.
#pragma once

#include "preview/BitRuns.h"
#include "preview/DrawingSurface.h"

namespace stlprep {

// The place of the grid's point at (column, row), as its runs place it.
inline UserPoint GridPlace(const PointGrid& grid, int column, int row) {
  return {static_cast<float>(grid.origin.x + column * static_cast<double>(grid.columnStep.x) +
                             row * static_cast<double>(grid.rowStep.x)),
          static_cast<float>(grid.origin.y + column * static_cast<double>(grid.columnStep.y) +
                             row * static_cast<double>(grid.rowStep.y))};
}

// take(run) for each of the grid's point runs in drawing order, as
// PointGrid describes them: row after row, each run of set bits a run in the
// grid's colour and its last point one of its own in the run-end colour.
template <class Take>
void ForEachRunOfGrid(const PointGrid& grid, Take take) {
  for (int row = 0; row < grid.rows; ++row) {
    ForEachBitRun(grid.bits + row * grid.wordsPerRow, grid.columns, [&](int first, int last) {
      if (last > first) {
        const UserPoint start = GridPlace(grid, first, row);
        take(PointRun{start.x, start.y, grid.columnStep.x, grid.columnStep.y, last - first, grid.colour});
      }
      const UserPoint end = GridPlace(grid, last, row);
      take(PointRun{end.x, end.y, 0, 0, 1, grid.runEndColour});
    });
  }
}

}  // namespace stlprep
