// Which grids have exact places, and their axes placed on the lattice tables
// over the multiples the grid takes.
#include "preview/GridOnLattice.h"

#include <cmath>
#include <cstdlib>

namespace stlprep {
namespace {

std::optional<ExactAxis> ExactAxisOf(float origin, float columnStep, float rowStep, const PointGrid& grid) {
  const float unit = std::max(std::fabs(columnStep), std::fabs(rowStep));
  // A step matching the unit in neither sign gets 0, which the next check accepts only for a true
  // zero step: steps 0.5 and -0.5 give unit 0.5 with signs 1 and -1, while steps 1 and 0.5 are
  // refused.
  const auto signOf = [unit](float step) { return step == unit ? 1 : step == -unit ? -1 : 0; };
  const int columnSign = signOf(columnStep), rowSign = signOf(rowStep);
  if ((columnSign == 0 && columnStep != 0) || (rowSign == 0 && rowStep != 0)) return std::nullopt;
  const std::optional<std::int64_t> whole = ExactMultipleOf(origin, unit);
  if (!whole) return std::nullopt;
  // Bounds every sum of origin, column and row terms in any grouping, so one check covers the
  // whole grid.
  const std::int64_t reach = std::abs(*whole) + grid.columns + grid.rows;
  if (!IsExactMultiple(reach)) return std::nullopt;
  return ExactAxis{unit, *whole, columnSign, rowSign};
}

// The least and greatest of the multiples an axis takes over the grid.
std::int64_t LeastMultiple(const ExactAxis& axis, const PointGrid& grid) {
  // Only a negative sign lowers the minimum: origin 10, 5 columns at sign -1 and 3 rows at sign 1
  // take multiples 6 to 12. Both counts must be at least 1.
  return axis.origin + std::min(0, axis.columnSign * (grid.columns - 1)) +
         std::min(0, axis.rowSign * (grid.rows - 1));
}
std::int64_t GreatestMultiple(const ExactAxis& axis, const PointGrid& grid) {
  return axis.origin + std::max(0, axis.columnSign * (grid.columns - 1)) +
         std::max(0, axis.rowSign * (grid.rows - 1));
}

std::optional<AxisCells> CellsOf(PointLattice& table, const ExactAxis& axis, const PointGrid& grid,
                                 double origin, double perUnit, int pixels) {
  const std::int64_t lo = LeastMultiple(axis, grid), hi = GreatestMultiple(axis, grid);
  const std::optional<LatticeRun> run =
      PlaceOnLattice(table, static_cast<float>(static_cast<double>(lo) * axis.unit), axis.unit, hi - lo + 1,
                     origin, perUnit, pixels);
  if (!run) return std::nullopt;
  // The result keeps pointers into the table, which must outlive it; lo turns a multiple into an
  // index from the run's first cell.
  return AxisCells(table, *run, lo);
}

}  // namespace

// Each axis finds its own unit, so x and y may differ in step size; one inexact axis refuses the
// whole grid.
std::optional<ExactAxes> ExactAxesOf(const PointGrid& grid) {
  const std::optional<ExactAxis> x = ExactAxisOf(grid.origin.x, grid.columnStep.x, grid.rowStep.x, grid);
  const std::optional<ExactAxis> y = ExactAxisOf(grid.origin.y, grid.columnStep.y, grid.rowStep.y, grid);
  if (!x || !y) return std::nullopt;
  return ExactAxes{*x, *y};
}

std::optional<LatticeGrid> GridCellsOf(const PixelMap& map, int width, int height, PointLattice& columnTable,
                                       PointLattice& rowTable, const PointGrid& grid, const ExactAxes& axes) {
  // Columns and rows here are the image's, not the grid's: on a diagonal grid both grid indices
  // move along each axis.
  const std::optional<AxisCells> columns =
      CellsOf(columnTable, axes.x, grid, map.left, map.columnsPerUnit, width);
  const std::optional<AxisCells> rows = CellsOf(rowTable, axes.y, grid, map.top, map.rowsPerUnit, height);
  if (!columns || !rows) return std::nullopt;
  return LatticeGrid{axes.x, axes.y, *columns, *rows};
}

}  // namespace stlprep
