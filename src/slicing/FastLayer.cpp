// The fast cut of one layer: the candidate facets' contour segments as
// crossing marks, ordered by row and column, filled as runs and cleaned on
// bit rows, a word of 64 cells at a time.
#include "slicing/FastLayer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

#include "model/Workspace.h"
#include "slicing/CrossingMarks.h"
#include "slicing/GridBounds.h"

namespace stlprep {
namespace {

struct Corner {
  double x, y;
};

// -1 below the plane, 0 in it, +1 above, the single-precision height
// compared with the whole-number plane exactly. Twin of Side in Layerize.cpp.
int SideOf(float z, double plane) { return (z > plane) - (z < plane); }

// Where the edge from corner a to corner b meets the plane, measured from a:
// the differences single precision as the table gives them, the rest double.
// Twin of Crossing in Layerize.cpp: change both or neither.
Corner CrossingOf(const SourceFacet& f, int a, int b, int layerZ) {
  const float dx = f.x[b] - f.x[a];
  const float dy = f.y[b] - f.y[a];
  const float dz = f.z[b] - f.z[a];
  const double rise = static_cast<double>(layerZ) - f.z[a];
  return {f.x[a] + (dx * rise) / dz, f.y[a] + (dy * rise) / dz};
}

Corner CornerOf(const SourceFacet& f, int k) { return {f.x[k], f.y[k]}; }

void AddSegment(CrossingMarks& marks, const SourceFacet& f, Corner from, Corner to) {
  marks.AddSegment(f.normalSign, from.x, from.y, to.x, to.y);
}

// The segments Layerize hands to Lin for a facet that meets the plane, case
// by case in its order, with corners numbered 0..2 and i, j, k a turn of them
// (i, i + 1, i + 2): the whole facet in the plane; the edge i-j in it; corner
// i in it with j and k on opposite sides; corner i alone on its side, its
// segment starting on the edge towards the corner that Layerize names first.
void AddFacetMarks(CrossingMarks& marks, const SourceFacet& f, int layerZ) {
  const double plane = layerZ;
  const int side[3] = {SideOf(f.z[0], plane), SideOf(f.z[1], plane), SideOf(f.z[2], plane)};
  if (side[0] == 0 && side[1] == 0 && side[2] == 0) {
    for (int i = 0; i < 3; ++i) AddSegment(marks, f, CornerOf(f, i), CornerOf(f, (i + 1) % 3));
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (side[i] == 0 && side[(i + 1) % 3] == 0) {
      AddSegment(marks, f, CornerOf(f, i), CornerOf(f, (i + 1) % 3));
      return;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    if (side[i] == 0 && side[j] == -side[k]) {
      const Corner opposite = side[j] < 0 ? CrossingOf(f, j, k, layerZ) : CrossingOf(f, k, j, layerZ);
      AddSegment(marks, f, CornerOf(f, i), opposite);
      return;
    }
  }
  // Corner 0's segment starts towards corner 1, corner 1's towards corner 0,
  // corner 2's towards corner 1.
  constexpr int kFirstTowards[3] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    if (side[i] != side[k] && side[i] != side[j]) {
      const int first = kFirstTowards[i], second = 3 - i - first;
      AddSegment(marks, f, CrossingOf(f, i, first, layerZ), CrossingOf(f, i, second, layerZ));
      return;
    }
  }
}

// Orders the marks by row, then column, keeping the order Lin added them in
// among marks of one cell: a counting sort by column, then one by row, each
// stable. Leaves them in scratch.marks and each row's start in
// scratch.rowStarts. The marks lie in columns 0..columns - 1, so only those
// are counted: a small layer's sort costs its marks, not the grid's width.
void SortMarks(LayerScratch& scratch, int rows, int columns) {
  std::vector<CrossingMark>& marks = scratch.marks;
  std::vector<CrossingMark>& byColumn = scratch.marksByColumn;
  byColumn.resize(marks.size());
  std::vector<std::int32_t>& nextInColumn = scratch.columnCursors;
  std::fill_n(nextInColumn.begin(), columns + 1, 0);
  for (CrossingMark mark : marks) ++nextInColumn[MarkColumn(mark) + 1];
  for (int c = 0; c < columns; ++c) nextInColumn[c + 1] += nextInColumn[c];
  for (CrossingMark mark : marks) byColumn[static_cast<std::size_t>(nextInColumn[MarkColumn(mark)]++)] = mark;

  std::vector<std::int32_t>& rowStarts = scratch.rowStarts;
  std::fill_n(rowStarts.begin(), rows + 1, 0);
  for (CrossingMark mark : byColumn) ++rowStarts[MarkRow(mark) + 1];
  for (int r = 0; r < rows; ++r) rowStarts[r + 1] += rowStarts[r];
  std::vector<std::int32_t>& nextInRow = scratch.rowCursors;
  std::copy_n(rowStarts.begin(), rows, nextInRow.begin());
  for (CrossingMark mark : byColumn) marks[static_cast<std::size_t>(nextInRow[MarkRow(mark)]++)] = mark;
}

// The cells a row's marks fill, as FillLayer's two passes find them. Its
// left-to-right pass leaves a cell inside where the nearest non-zero mark at
// or left of it is negative (or its own is); the right-to-left pass, which
// also reads the exit column past the last one, where the nearest at or right
// of it is positive. Both hold exactly on the cells from a negative mark to
// the next non-zero one, when that one is positive, both ends included.
void FillRow(std::span<const CrossingMark> rowMarks, int y, BitLayer& out) {
  const int lastColumn = out.Columns() - 1;
  int openColumn = -1;  // the column of the last non-zero sum, when it is negative
  for (std::size_t i = 0; i < rowMarks.size();) {
    const int column = MarkColumn(rowMarks[i]);
    // The cell's sum, in the order the marks were added, saturating as a
    // 16-bit cell does.
    int sum = 0;
    for (; i < rowMarks.size() && MarkColumn(rowMarks[i]) == column; ++i) {
      sum = std::clamp(sum + MarkSign(rowMarks[i]), int{std::numeric_limits<std::int16_t>::min()},
                       int{std::numeric_limits<std::int16_t>::max()});
    }
    if (sum == 0) continue;
    if (sum > 0 && openColumn >= 0 && openColumn <= lastColumn) {
      out.SetRun(y, openColumn, std::min(column, lastColumn));
    }
    openColumn = sum < 0 ? column : -1;
  }
}

// CleanLayer on bit rows: where the rows above and below agree the cell takes
// their value, else it keeps its own. Row y - 1 is already cleaned when row y
// is decided, as the cell-by-cell walk does it.
void CleanRows(BitLayer& layer) {
  const int words = layer.WordsPerRow();
  for (int y = 1; y <= layer.Rows() - 2; ++y) {
    const std::uint64_t* up = layer.Row(y - 1);
    const std::uint64_t* down = layer.Row(y + 1);
    std::uint64_t* row = layer.Row(y);
    for (int w = 0; w < words; ++w) {
      const std::uint64_t differ = up[w] ^ down[w];
      row[w] = (row[w] & differ) | (down[w] & ~differ);
    }
  }
}

}  // namespace

// Marks lie in the grid's columns, the exit column past MaxX among them, and
// in its rows.
LayerScratch::LayerScratch(const LayerSource& source) {
  marks.reserve(1 << 16);
  marksByColumn.reserve(1 << 16);
  rowStarts.assign(static_cast<std::size_t>(source.GridRows()) + 1, 0);
  columnCursors.assign(static_cast<std::size_t>(source.GridColumns()) + 1, 0);
  rowCursors.assign(static_cast<std::size_t>(source.GridRows()), 0);
}

void BuildLayerFast(const LayerSource& source, int layerZ, LayerScratch& scratch, BitLayer& out) {
  const int lastColumn = LastGridIndex(source.MaxX(), source.GridColumns());
  const int lastRow = LastGridIndex(source.MaxY(), source.GridRows());
  out.Reset(layerZ, lastColumn + 1, lastRow + 1);

  scratch.marks.clear();
  const int lastMarkColumn = std::min(lastColumn + 1, source.GridColumns() - 1);
  CrossingMarks marks(scratch.marks, lastMarkColumn, lastRow);
  for (const std::int32_t index : source.CandidatesOf(layerZ)) {
    if (source.RangeOf(index).Holds(layerZ)) AddFacetMarks(marks, source.Facet(index), layerZ);
  }
  SortMarks(scratch, lastRow + 1, lastMarkColumn + 1);
  for (int y = 0; y <= lastRow; ++y) {
    const auto first = static_cast<std::size_t>(scratch.rowStarts[y]);
    const auto last = static_cast<std::size_t>(scratch.rowStarts[y + 1]);
    FillRow(std::span<const CrossingMark>(scratch.marks).subspan(first, last - first), y, out);
  }
  CleanRows(out);
}

}  // namespace stlprep
