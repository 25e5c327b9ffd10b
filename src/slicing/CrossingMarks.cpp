// The crossing marks of a segment as a list: the walk of Lin, with its
// rounding and its running row, writing (row, column, sign) entries.
#include "slicing/CrossingMarks.h"

#include <cmath>
#include <utility>

#include "model/Workspace.h"

namespace stlprep {

void CrossingMarks::AddSegment(int normalSign, double x1, double y1, double x2, double y2) {
  if (y1 == y2) {
    AddAlongRow(x1, y1, x2, y2);
  } else if (std::isfinite(y1) && std::isfinite(y2) && normalSign != 0) {
    AddSloped(normalSign, x1, y1, x2, y2);
  }
}

// Columns and the row round to nearest, ties to even; the left end opens.
// Twin of MarkAlongRow in Lin.cpp.
void CrossingMarks::AddAlongRow(double x1, double y1, double x2, double y2) {
  const int firstSign = x1 < x2 ? -1 : +1;
  Add(std::nearbyint(x1), std::nearbyint(y1), firstSign);
  Add(std::nearbyint(x2), std::nearbyint(y2), -firstSign);
}

// From the lower end up, the rows before the grid skipped in one jump, yy
// advanced by += 1 while it has not passed the upper end; the row rounds ties
// upwards and the column to even. Rows only grow, so the walk ends at the
// first row past lastRow, which could only mark cells that are left out.
// Twin of MarkSloped in Lin.cpp: change both or neither.
void CrossingMarks::AddSloped(int normalSign, double x1, double y1, double x2, double y2) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double firstRowEdge = -1;
  const double lastRowEdge = lastRow_ + 1;
  double yy = y1;
  if (yy < firstRowEdge) yy += std::ceil(firstRowEdge - yy);
  for (; yy <= y2 && yy <= lastRowEdge; yy += 1) {
    const double row = std::floor(yy + 0.5);
    if (row > lastRow_) return;
    if (row < 0) continue;
    const double xx = ((yy - y1) * (x2 - x1)) / (y2 - y1) + x1;
    Add(std::nearbyint(xx), row, normalSign);
  }
}

// A position that is not finite fails both tests and is left out, as Lin
// drops it.
void CrossingMarks::Add(double roundedColumn, double roundedRow, int sign) {
  if (sign == 0) return;
  if (!(roundedColumn >= 0 && roundedColumn <= lastColumn_ && roundedRow >= 0 && roundedRow <= lastRow_))
    return;
  marks_.push_back(PackMark(static_cast<int>(roundedRow), static_cast<int>(roundedColumn), sign));
}

}  // namespace stlprep
