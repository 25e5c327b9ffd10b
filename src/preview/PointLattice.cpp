// The lattice tables of a pixel surface's point runs: which runs lie on one,
// and each point's cell read once per mapping instead of once per point.
#include "preview/PointLattice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

namespace stlprep {
namespace {

// No table holds more points than this; a run reaching further is mapped
// point by point.
constexpr std::int64_t kMostLatticePoints = std::int64_t{1} << 20;

// The multiples of the run's first and last points.
struct RunMultiples {
  double spacing;
  std::int64_t firstMultiple, lastMultiple;
  int direction;

  std::int64_t Low() const { return std::min(firstMultiple, lastMultiple); }
  std::int64_t High() const { return std::max(firstMultiple, lastMultiple); }
};

std::optional<RunMultiples> MultiplesOf(float start, float step, std::int64_t count) {
  const double spacing = std::fabs(static_cast<double>(step));
  const std::optional<std::int64_t> firstMultiple = ExactMultipleOf(start, spacing);
  if (!firstMultiple) return std::nullopt;
  const int direction = step > 0 ? 1 : -1;
  const std::int64_t lastMultiple = *firstMultiple + direction * (count - 1);
  if (!IsExactMultiple(lastMultiple)) return std::nullopt;
  return RunMultiples{spacing, *firstMultiple, lastMultiple, direction};
}

bool SameMapping(const PointLattice& table, double spacing, double origin, double perUnit, int pixels) {
  return !table.cell.empty() && table.spacing == spacing && table.origin == origin &&
         table.perUnit == perUnit && table.pixels == pixels;
}

std::int64_t LastMultiple(const PointLattice& table) {
  return table.first + static_cast<std::int64_t>(table.cell.size()) - 1;
}

// Makes the table cover the run's points, with room to spare either way and
// what it covered before for the same mapping; false when that would be too
// large, and the table is left as it was.
bool MakeCover(PointLattice& table, const RunMultiples& multiples, double origin, double perUnit,
               int pixels) {
  std::int64_t low = multiples.Low(), high = multiples.High();
  if (SameMapping(table, multiples.spacing, origin, perUnit, pixels)) {
    low = std::min(low, table.first);
    high = std::max(high, LastMultiple(table));
  }
  const std::int64_t room = (high - low) / 2 + 64;
  low = std::max(low - room, -kExactMultiples + 1);
  high = std::min(high + room, kExactMultiples - 1);
  if (high - low + 1 > kMostLatticePoints) return false;
  const auto size = static_cast<std::size_t>(high - low + 1);
  const auto cells = static_cast<std::size_t>(pixels) + 2;
  table = {multiples.spacing,
           origin,
           perUnit,
           pixels,
           low,
           std::vector<std::int32_t>(size),
           std::vector<std::int64_t>(cells, std::numeric_limits<std::int64_t>::max()),
           std::vector<std::int64_t>(cells, std::numeric_limits<std::int64_t>::min())};
  for (std::size_t i = 0; i < size; ++i) {
    // The point as a run gives it: exact in double, then in single precision.
    const std::int64_t multiple = low + static_cast<std::int64_t>(i);
    const float user = static_cast<float>(static_cast<double>(multiple) * multiples.spacing);
    const std::int32_t cell = CellOrEdge((static_cast<double>(user) - origin) * perUnit, pixels);
    table.cell[i] = cell;
    const auto slot = static_cast<std::size_t>(cell + 1);
    table.firstInCell[slot] = std::min(table.firstInCell[slot], multiple);
    table.lastInCell[slot] = std::max(table.lastInCell[slot], multiple);
  }
  return true;
}

}  // namespace

// No fraction bits, and an exponent in range (biased by 1023).
bool IsPowerOfTwo(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t exponent = bits >> 52;  // the sign bit clear for v > 0
  return v > 0 && (bits & ((std::uint64_t{1} << 52) - 1)) == 0 && exponent > 1023 - 100 &&
         exponent < 1023 + 100;
}

std::optional<std::int64_t> ExactMultipleOf(float value, double spacing) {
  if (!IsPowerOfTwo(spacing)) return std::nullopt;
  const double multiple = static_cast<double>(value) / spacing;
  if (!(std::fabs(multiple) < static_cast<double>(kExactMultiples))) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(multiple);
  if (static_cast<double>(whole) != multiple) return std::nullopt;
  return whole;
}

std::int32_t CellOrEdge(double at, int pixels) {
  if (!(at >= 0)) return -1;
  if (!(at < pixels)) return pixels;
  return static_cast<std::int32_t>(at);
}

std::optional<LatticeRun> PlaceOnLattice(PointLattice& table, float start, float step, std::int64_t count,
                                         double origin, double perUnit, int pixels) {
  const std::optional<RunMultiples> multiples = MultiplesOf(start, step, count);
  if (!multiples) return std::nullopt;
  const bool covered = SameMapping(table, multiples->spacing, origin, perUnit, pixels) &&
                       multiples->Low() >= table.first && multiples->High() <= LastMultiple(table);
  if (!covered && !MakeCover(table, *multiples, origin, perUnit, pixels)) return std::nullopt;
  return LatticeRun{table.cell.data() + (multiples->firstMultiple - table.first), multiples->firstMultiple,
                    multiples->direction};
}

}  // namespace stlprep
