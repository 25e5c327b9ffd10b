// The crossing rasterizer: row steps of a sloped segment and the two end marks
// of a segment along a row, each added to CrossGrid without leaving it.
#include "slicing/Lin.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "model/MeshShells.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

// A cell index 0..cells - 1 for an already rounded position, or nothing
// when it falls outside the grid or is not finite.
std::optional<int> GridIndex(double rounded, int cells) {
  if (!(rounded >= 0 && rounded <= cells - 1)) return std::nullopt;
  return static_cast<int>(rounded);
}

// Adds delta to the cell at (column, row); the sum saturates, since the fill
// reads its sign and a wrapped sum would flip it.
void AddMark(Workspace& ws, double roundedColumn, double roundedRow, int delta) {
  std::optional<int> x = GridIndex(roundedColumn, ws.GridColumns());
  std::optional<int> y = GridIndex(roundedRow, ws.GridRows());
  if (!x || !y) return;
  std::int16_t& cell = ws.CrossCell(*x, *y);
  int sum = cell + delta;
  if (sum > std::numeric_limits<std::int16_t>::max()) sum = std::numeric_limits<std::int16_t>::max();
  if (sum < std::numeric_limits<std::int16_t>::min()) sum = std::numeric_limits<std::int16_t>::min();
  cell = static_cast<std::int16_t>(sum);
}

// Ties to the even cell (default rounding mode).
double RoundToCell(double v) { return std::nearbyint(v); }

// Ties go to the row above: a segment whose lower end lies exactly between
// two rows then steps through consecutive rows instead of every other one.
double RoundStepRow(double yy) { return std::floor(yy + 0.5); }

// Twin of CrossingMarks::AddAlongRow.
void MarkAlongRow(Workspace& ws, double x1, double y1, double x2, double y2) {
  int firstMark = x1 < x2 ? -1 : +1;
  AddMark(ws, RoundToCell(x1), RoundToCell(y1), firstMark);
  AddMark(ws, RoundToCell(x2), RoundToCell(y2), -firstMark);
}

// A sloped segment is walked from its end with the smaller y to the one with
// the larger y, whichever end the caller gives first: two facets that meet at
// a crossing then mark the row of that crossing alike, and the result does not
// depend on the order of a facet's corners in the file.
//
// Steps that come before the grid can mark nothing; they are skipped in one
// jump, and the walk ends once it has left the grid, so a segment reaching far
// outside costs no more than one crossing of the grid. Within the grid each
// step adds one to yy in double precision, yy += 1, while yy has not passed
// the upper end. That running sum is what the rows and columns are taken
// from, not y1 + k: once yy passes a power of two the sum can lose a last bit
// that y1 + k would keep, and every other way of cutting a layer has to give
// the same marks as this walk. Twin of CrossingMarks::AddSloped: change both
// or neither.
void MarkSloped(Workspace& ws, double x1, double y1, double x2, double y2) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int normalSign = OutwardSignX(ws, ws.FacetIndex);
  const double firstRowEdge = -1;
  const double lastRowEdge = ws.GridRows();
  double yy = y1;
  if (yy < firstRowEdge) yy += std::ceil(firstRowEdge - yy);
  for (; yy <= y2 && yy <= lastRowEdge; yy += 1) {
    double xx = ((yy - y1) * (x2 - x1)) / (y2 - y1) + x1;
    AddMark(ws, RoundToCell(xx), RoundStepRow(yy), normalSign);
  }
}

}  // namespace

void Lin(Workspace& ws, double x1, double y1, double x2, double y2) {
  if (y1 == y2) {
    MarkAlongRow(ws, x1, y1, x2, y2);
  } else if (std::isfinite(y1) && std::isfinite(y2)) {
    MarkSloped(ws, x1, y1, x2, y2);
  }
}

}  // namespace stlprep
