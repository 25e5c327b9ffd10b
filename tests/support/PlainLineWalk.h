// The line rule of the pixel surfaces worked out plainly, cell by cell, for
// the tests and fuzz targets to hold the fast walks against.
#pragma once

#include <cstdint>
#include <functional>

namespace stlprep::support {

// The cell numbers this walk takes: its products stay within 128 bits.
inline constexpr std::int64_t kPlainWalkMostCell = std::int64_t{1} << 61;

// Calls set(column, row) for each pixel on a width x height surface of the
// line between pixel cells (column1, row1) and (column2, row2), each within
// kPlainWalkMostCell. Along the axis on which the cells lie further apart
// (columns on a tie), each cell a from the end of the smaller a to the other
// gets the pixel whose minor cell is b1 + (a - a1) * (b2 - b1) / (a2 - a1)
// rounded to the nearest, a tie to the greater; only the major cells on the
// surface are visited, each on its own.
void PlainLineWalk(std::int64_t column1, std::int64_t row1, std::int64_t column2, std::int64_t row2,
                   int width, int height, const std::function<void(int column, int row)>& set);

}  // namespace stlprep::support
