// The pixels a line between two pixel cells sets: the line rule every
// surface's lines follow, walked from cell to cell in whole numbers.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace stlprep {

// The line runs along its major axis, the one on which its end cells lie
// further apart (columns on a tie), and sets one pixel in each major cell a
// from one end's a1 to the other's a2: the one whose minor cell is
//   b1 + (a - a1) * (b2 - b1) / (a2 - a1),
// rounded to the nearest whole cell, a tie to the greater, with (a1, b1) the
// end with the smaller a. So both end cells are set, the pixels are
// 8-connected, and a line drawn either way sets the same pixels.

// A line between two pixel cells told along its major axis: a counts cells
// along it, b across; (a1, b1) is the end with the smaller a, da >= |db|.
struct CellLine {
  std::int64_t a1, b1, da, db;
  bool alongRows;  // a counts rows, b columns
};

inline CellLine BetweenCells(std::int64_t column1, std::int64_t row1, std::int64_t column2,
                             std::int64_t row2) {
  const bool alongRows = std::abs(row2 - row1) > std::abs(column2 - column1);
  std::int64_t a1 = alongRows ? row1 : column1, b1 = alongRows ? column1 : row1;
  std::int64_t a2 = alongRows ? row2 : column2, b2 = alongRows ? column2 : row2;
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  return {a1, b1, a2 - a1, b2 - b1, alongRows};
}

// Rounds toward minus infinity; divisor > 0.
template <typename Whole>
Whole FloorDivide(Whole dividend, Whole divisor) {
  const Whole quotient = dividend / divisor;
  return dividend % divisor < 0 ? quotient - 1 : quotient;
}

// Calls visit(column, row) for the line's pixel in each major cell from
// firstA to lastA, all within a1..a1 + da. Its sums and products are taken
// in Whole: 64 bits hold them for cells within 2^29 of each other, 128 bits
// for any cells within 2^61 of zero.
template <typename Whole = std::int64_t, typename Visit>
void WalkCells(const CellLine& line, std::int64_t firstA, std::int64_t lastA, Visit visit) {
  const auto visitCell = [&](std::int64_t a, std::int64_t b) {
    if (line.alongRows) {
      visit(b, a);
    } else {
      visit(a, b);
    }
  };
  if (line.da == 0) {  // both ends in one cell
    visitCell(line.a1, line.b1);
    return;
  }
  // b = b1 + floor(n / 2da) with n = 2 (a - a1) db + da: the exact minor
  // coordinate rounded, a tie upward. The remainder of n carries the
  // rounding from one major cell to the next, 0 <= remainder < 2da.
  const Whole twiceDa = 2 * Whole{line.da}, twiceDb = 2 * Whole{line.db};
  const Whole n = Whole{firstA - line.a1} * twiceDb + line.da;
  const Whole cellsAcross = FloorDivide(n, twiceDa);
  std::int64_t b = line.b1 + static_cast<std::int64_t>(cellsAcross);
  Whole remainder = n - cellsAcross * twiceDa;
  for (std::int64_t a = firstA; a <= lastA; ++a) {
    visitCell(a, b);
    remainder += twiceDb;
    if (remainder >= twiceDa) {
      remainder -= twiceDa;
      ++b;
    } else if (remainder < 0) {
      remainder += twiceDa;
      --b;
    }
  }
}

void WalkWholeLine(const CellLine& line, std::invocable<std::int64_t, std::int64_t> auto visit) {
  WalkCells(line, line.a1, line.a1 + line.da, visit);
}

}  // namespace stlprep
