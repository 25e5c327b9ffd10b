// The marks Lin adds to CrossGrid for one segment, collected as a list of
// (row, column, sign) instead of summed in the grid.
#pragma once

#include <cstdint>
#include <vector>

namespace stlprep {

// One mark packed in 32 bits: row << 16 | column << 1 | (sign > 0), so that
// ordering by the value shifted right by one orders by row, then column.
using CrossingMark = std::uint32_t;

inline CrossingMark PackMark(int row, int column, int sign) {
  return static_cast<CrossingMark>(row) << 16 | static_cast<CrossingMark>(column) << 1 | (sign > 0 ? 1u : 0u);
}
inline int MarkRow(CrossingMark mark) { return static_cast<int>(mark >> 16); }
inline int MarkColumn(CrossingMark mark) { return static_cast<int>((mark >> 1) & 0x7FFF); }
inline int MarkSign(CrossingMark mark) { return (mark & 1) != 0 ? +1 : -1; }

// Collects, in the order Lin adds them, the marks of segments whose cells lie
// in columns 0..lastColumn and rows 0..lastRow; marks elsewhere, and marks of
// sign 0, which change no sum, are left out. lastColumn is at most 32767 and
// lastRow at most 65535.
class CrossingMarks {
 public:
  CrossingMarks(std::vector<CrossingMark>& marks, int lastColumn, int lastRow)
      : marks_(marks), lastColumn_(lastColumn), lastRow_(lastRow) {}

  // The marks of Lin(ws, x1, y1, x2, y2) for a facet whose outward side's X
  // has the sign normalSign, with the same arithmetic step for step: a segment along
  // a row gives its two end marks, a sloped one a mark per row step, its
  // running yy accumulated by += 1 from its lower end.
  void AddSegment(int normalSign, double x1, double y1, double x2, double y2);

 private:
  void AddAlongRow(double x1, double y1, double x2, double y2);
  void AddSloped(int normalSign, double x1, double y1, double x2, double y2);
  void Add(double roundedColumn, double roundedRow, int sign);

  std::vector<CrossingMark>& marks_;
  int lastColumn_;
  int lastRow_;
};

}  // namespace stlprep
