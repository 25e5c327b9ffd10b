// The pixel cells of evenly spaced points along one axis of a surface: what a
// pixel surface keeps so that runs of points cost table lookups, not mappings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A power of two between 2^-100 and 2^100: the spacings a table is made
// for, whose multiples stay exact.
bool IsPowerOfTwo(double v);

// Whole multiples of a power of two below this in size stay exact in single
// precision, however sums of them are grouped and rounded.
inline constexpr std::int64_t kExactMultiples = std::int64_t{1} << 24;
inline bool IsExactMultiple(std::int64_t multiple) {
  return multiple > -kExactMultiples && multiple < kExactMultiples;
}

// value / spacing when the spacing is a power of two and that is a whole
// number IsExactMultiple takes; nothing otherwise.
std::optional<std::int64_t> ExactMultipleOf(float value, double spacing);

// A pixel coordinate's cell, -1 before the first pixel and `pixels` past the
// last, however far.
std::int32_t CellOrEdge(double at, int pixels);

// A run's points along one axis in a table: point k's cell is
// cells[direction * k], and point 0 is the multiple firstMultiple.
struct LatticeRun {
  const std::int32_t* cells;
  std::int64_t firstMultiple;
  int direction;
};

// Points start + k * step, k = 0..count - 1, mapped as (value - origin) *
// perUnit onto `pixels` cells. When the step is a power of two (either way)
// and every point a multiple of it small enough to be exact in single
// precision, they are placed on the table, which is made or widened as
// needed, and the cells are what mapping each point gives. Otherwise, or when
// the table would grow too large, nothing; the table is then left as it was.
std::optional<LatticeRun> PlaceOnLattice(PointLattice& table, float start, float step, std::int64_t count,
                                         double origin, double perUnit, int pixels);

// The first point after the run's points in `cell`, which must not be the
// cell of the run's last point. Inline: a dense run asks it once a stretch.
inline std::int64_t PointAfterCell(const PointLattice& table, const LatticeRun& run, std::int32_t cell) {
  const auto slot = static_cast<std::size_t>(cell + 1);
  if (run.direction > 0) return table.lastInCell[slot] + 1 - run.firstMultiple;
  return run.firstMultiple - table.firstInCell[slot] + 1;
}

}  // namespace stlprep
