// The fast cut of one layer: the candidate facets' contour segments as
// crossing marks, ordered by row and column, filled as runs and cleaned on
// bit rows, a word of 64 cells at a time.
#include "slicing/FastLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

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

// A run the fill sets, listed after the runs it set before in the row that
// starts at rowStart; one that begins right after the last ends lengthens it,
// as their cells make one run.
void ListFilledRun(std::vector<CellRun>& runs, std::size_t rowStart, int first, int last) {
  if (runs.size() > rowStart && runs.back().last + 1 == first) {
    runs.back().last = static_cast<std::uint16_t>(last);
  } else {
    runs.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
  }
}

// The cells a row's marks fill, as FillLayer's two passes find them. Its
// left-to-right pass leaves a cell inside where the nearest non-zero mark at
// or left of it is negative (or its own is); the right-to-left pass, which
// also reads the exit column past the last one, where the nearest at or right
// of it is positive. Both hold exactly on the cells from a negative mark to
// the next non-zero one, when that one is positive, both ends included.
// Each run set is listed in `runs` too.
void FillRow(std::span<const CrossingMark> rowMarks, int y, BitLayer& out, std::vector<CellRun>& runs) {
  const int lastColumn = out.Columns() - 1;
  const std::size_t rowStart = runs.size();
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
      const int last = std::min(column, lastColumn);
      out.SetRun(y, openColumn, last);
      ListFilledRun(runs, rowStart, openColumn, last);
    }
    openColumn = sum < 0 ? column : -1;
  }
}

// The cleanup of one word of a row between the words above and below it:
// where those agree the cell takes their value, else it keeps its own. On
// plain words or on vectors of them.
template <class Word>
Word CleanedWord(Word up, Word down, Word own) {
  const Word differ = up ^ down;
  return (own & differ) | (down & ~differ);
}

// Two words at a time, in one vector register where the machine has them.
using WordPair [[gnu::vector_size(16)]] = std::uint64_t;

// One row of CleanLayer on bit rows between the rows above and below it,
// which are other rows of the layer. Whether any cell changed.
bool CleanRow(const std::uint64_t* up, const std::uint64_t* down, std::uint64_t* row, int words) {
  WordPair changedPairs = {0, 0};
  int w = 0;
  for (; w + 2 <= words; w += 2) {
    WordPair above, below, own;
    std::memcpy(&above, up + w, sizeof above);
    std::memcpy(&below, down + w, sizeof below);
    std::memcpy(&own, row + w, sizeof own);
    const WordPair cleaned = CleanedWord(above, below, own);
    changedPairs |= cleaned ^ own;
    std::memcpy(row + w, &cleaned, sizeof cleaned);
  }
  std::uint64_t changed = changedPairs[0] | changedPairs[1];
  for (; w < words; ++w) {
    const std::uint64_t cleaned = CleanedWord(up[w], down[w], row[w]);
    changed |= cleaned ^ row[w];
    row[w] = cleaned;
  }
  return changed != 0;
}

// CleanLayer on bit rows. Row y - 1 is already cleaned when row y is
// decided, as the cell-by-cell walk does it. The rows whose cells change are
// listed in `cleanedRows`, from the bottom up.
void CleanRows(BitLayer& layer, std::vector<std::int32_t>& cleanedRows) {
  cleanedRows.clear();
  for (int y = 1; y <= layer.Rows() - 2; ++y) {
    if (CleanRow(layer.Row(y - 1), layer.Row(y + 1), layer.Row(y), layer.WordsPerRow()))
      cleanedRows.push_back(y);
  }
}

// Lists the finished layer's runs: the fill's, but for a row the cleanup
// changed, read again from its cells. The rows between two changed ones are
// copied at once, their starts moved by what the changed rows added.
void ListFinishedRuns(LayerScratch& scratch, BitLayer& out) {
  if (scratch.cleanedRows.empty()) {
    out.ListRuns(scratch.filledRuns, scratch.filledRowStarts);
    return;
  }
  const std::vector<CellRun>& filled = scratch.filledRuns;
  const std::vector<std::uint32_t>& filledStarts = scratch.filledRowStarts;
  std::vector<CellRun>& runs = scratch.finishedRuns;
  std::vector<std::uint32_t>& rowStarts = scratch.finishedRowStarts;
  runs.clear();
  rowStarts.resize(filledStarts.size());
  rowStarts[0] = 0;
  std::size_t y = 0;  // the first row not yet listed
  const auto copyRowsUpTo = [&](std::size_t end) {
    const auto shift = static_cast<std::uint32_t>(runs.size()) - filledStarts[y];
    runs.insert(runs.end(), filled.begin() + filledStarts[y], filled.begin() + filledStarts[end]);
    for (std::size_t row = y; row < end; ++row) rowStarts[row + 1] = filledStarts[row + 1] + shift;
    y = end;
  };
  for (const std::int32_t cleaned : scratch.cleanedRows) {
    copyRowsUpTo(static_cast<std::size_t>(cleaned));
    std::as_const(out).ForEachRun(cleaned, [&](int first, int last) {
      runs.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
    });
    rowStarts[++y] = static_cast<std::uint32_t>(runs.size());
  }
  copyRowsUpTo(filledStarts.size() - 1);
  out.ListRuns(runs, rowStarts);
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
  scratch.filledRuns.clear();
  scratch.filledRowStarts.assign(1, 0);
  for (int y = 0; y <= lastRow; ++y) {
    const auto first = static_cast<std::size_t>(scratch.rowStarts[y]);
    const auto last = static_cast<std::size_t>(scratch.rowStarts[y + 1]);
    FillRow(std::span<const CrossingMark>(scratch.marks).subspan(first, last - first), y, out,
            scratch.filledRuns);
    scratch.filledRowStarts.push_back(static_cast<std::uint32_t>(scratch.filledRuns.size()));
  }
  CleanRows(out, scratch.cleanedRows);
  ListFinishedRuns(scratch, out);
}

}  // namespace stlprep
