// Far ends brought in: along the major axis to a band about the surface,
// the cross coordinate weighed from both ends.
#include "preview/FarEnds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stlprep {

namespace {

// Both ends beyond one side of the surface: so is every pixel between them.
bool WhollyOffOneSide(PixelPoint from, PixelPoint to, double columns, double rows) {
  return (from.column < 0 && to.column < 0) || (from.row < 0 && to.row < 0) ||
         (from.column >= columns && to.column >= columns) || (from.row >= rows && to.row >= rows);
}

// Where the segment from (a1, b1) to (a2, b2) reaches a = at, with at
// between a1 and a2 (which differ): its b weighed from both ends, so that
// it is as exact as their magnitudes allow however far they lie. Halves keep
// the differences of ends up to the largest double from overflowing.
double AcrossAt(double at, double a1, double b1, double a2, double b2) {
  const double span = 0.5 * a2 - 0.5 * a1;
  const double towardFirst = (0.5 * a2 - 0.5 * at) / span, towardSecond = (0.5 * at - 0.5 * a1) / span;
  return towardFirst * b1 + towardSecond * b2;
}

// A segment told along an axis: a along it, b across.
struct AxisSegment {
  double a1, b1, a2, b2;
};

AxisSegment AlongAxis(PixelPoint from, PixelPoint to, bool alongRows) {
  return alongRows ? AxisSegment{from.row, from.column, to.row, to.column}
                   : AxisSegment{from.column, from.row, to.column, to.row};
}

PixelPoint PointOf(double a, double b, bool alongRows) {
  return alongRows ? PixelPoint{b, a} : PixelPoint{a, b};
}

}  // namespace

bool IsFar(PixelPoint point, double columns, double rows) {
  return point.column < -kFarCells || point.column > columns + kFarCells || point.row < -kFarCells ||
         point.row > rows + kFarCells;
}

bool BringEndsNear(PixelPoint& from, PixelPoint& to, double columns, double rows) {
  if (WhollyOffOneSide(from, to, columns, rows)) return false;
  // One order for both ways, so that both round alike.
  if (std::pair(to.column, to.row) < std::pair(from.column, from.row)) std::swap(from, to);
  const bool alongRows =
      std::abs(0.5 * to.row - 0.5 * from.row) > std::abs(0.5 * to.column - 0.5 * from.column);
  const AxisSegment s = AlongAxis(from, to, alongRows);
  const double alongCells = alongRows ? rows : columns, acrossCells = alongRows ? columns : rows;
  // Not wholly off one side, the segment overlaps the surface along its
  // major axis: an end beyond the band has the other on the band's far side.
  const double near1 = std::clamp(s.a1, -kFarCells, alongCells + kFarCells);
  const double near2 = std::clamp(s.a2, -kFarCells, alongCells + kFarCells);
  const double across1 = near1 == s.a1 ? s.b1 : AcrossAt(near1, s.a1, s.b1, s.a2, s.b2);
  const double across2 = near2 == s.a2 ? s.b2 : AcrossAt(near2, s.a1, s.b1, s.a2, s.b2);
  // Crossing the surface at a slope of at most one, the segment lies within
  // the band's width plus the surface's of it across, wherever on the band;
  // a point a pixel beyond that, or not a number, misses it.
  const double reach = kFarCells + alongCells + 1;
  const auto nearAcross = [&](double b) { return b >= -reach && b <= acrossCells + reach; };
  if (!nearAcross(across1) || !nearAcross(across2)) return false;
  from = PointOf(near1, across1, alongRows);
  to = PointOf(near2, across2, alongRows);
  return true;
}

}  // namespace stlprep
