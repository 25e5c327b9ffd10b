// The short-line table: each short line walked once by the line rule, its
// pixels kept as steps in the buffer.
#include "preview/ShortLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "preview/CellLine.h"

namespace stlprep {

ShortLines::ShortLines(int width)
    : usable_(width >= kNarrowest),
      atZero_(usable_ ? kSpan * static_cast<std::ptrdiff_t>(width) + kSpan : 0) {
  if (!usable_) return;
  steps_.assign(static_cast<std::size_t>(2 * atZero_ + 1), Steps{});
  for (int rows = -kSpan; rows <= kSpan; ++rows) {
    for (int columns = -kSpan; columns <= kSpan; ++columns) {
      Steps& steps =
          steps_[static_cast<std::size_t>(atZero_ + rows * static_cast<std::ptrdiff_t>(width) + columns)];
      std::size_t count = 0;
      WalkWholeLine(BetweenCells(0, 0, columns, rows), [&](std::int64_t column, std::int64_t row) {
        const bool firstCell = column == 0 && row == 0;
        if (!firstCell) steps[count++] = static_cast<std::int32_t>(row * width + column);
      });
      if (count == 0) ++count;  // a line within its first cell: its one step is 0
      std::fill(steps.begin() + static_cast<std::ptrdiff_t>(count), steps.end(), steps[count - 1]);
    }
  }
}

}  // namespace stlprep
