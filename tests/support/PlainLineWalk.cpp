// The plain line walk: each pixel's minor cell from the end cells alone, in
// 128-bit whole numbers, with nothing carried from one cell to the next.
#include "support/PlainLineWalk.h"

#include <algorithm>
#include <utility>

namespace stlprep::support {

namespace {

using Wide = __int128;

// Rounds toward minus infinity; divisor > 0.
Wide FloorDivide(Wide dividend, Wide divisor) {
  const Wide quotient = dividend / divisor;
  return dividend % divisor < 0 ? quotient - 1 : quotient;
}

// a along the major axis, b across it; majorCells and minorCells the
// surface's extent on each; setCell(a, b).
template <typename SetCell>
void Walk(Wide a1, Wide b1, Wide a2, Wide b2, Wide majorCells, Wide minorCells, SetCell setCell) {
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const auto setOnSurface = [&](Wide a, Wide b) {
    if (b >= 0 && b < minorCells) setCell(static_cast<int>(a), static_cast<int>(b));
  };
  if (a1 == a2) {
    if (a1 >= 0 && a1 < majorCells) setOnSurface(a1, b1);
    return;
  }
  for (Wide a = std::max<Wide>(a1, 0); a <= std::min<Wide>(a2, majorCells - 1); ++a) {
    setOnSurface(a, b1 + FloorDivide(2 * (a - a1) * (b2 - b1) + (a2 - a1), 2 * (a2 - a1)));
  }
}

Wide Distance(Wide from, Wide to) { return to > from ? to - from : from - to; }

}  // namespace

void PlainLineWalk(std::int64_t column1, std::int64_t row1, std::int64_t column2, std::int64_t row2,
                   int width, int height, const std::function<void(int column, int row)>& set) {
  if (Distance(column1, column2) >= Distance(row1, row2)) {
    Walk(column1, row1, column2, row2, width, height, [&](int column, int row) { set(column, row); });
  } else {
    Walk(row1, column1, row2, column2, height, width, [&](int row, int column) { set(column, row); });
  }
}

}  // namespace stlprep::support
