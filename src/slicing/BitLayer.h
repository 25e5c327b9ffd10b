// One finished layer's filled cells as bit rows, 64 cells a word, with the
// runs its cutter listed, and its copies to and from the workspace's FillGrid.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "preview/BitRuns.h"
#include "slicing/CellRun.h"

namespace stlprep {

class Workspace;

// Cell (x, y) is bit x % 64 of word x / 64 of row y. Bits past Columns() in a
// row's last word are always clear, so counts and runs never see them; code
// that writes a row through Row() keeps them so.
// A cutter that knows the layer's runs as it fills it may list them, so that
// whoever keeps the layer as runs need not read every word of every row for
// them again; any write after that drops the listing.
class BitLayer {
 public:
  static constexpr int kCellsPerWord = 64;

  // An empty layer of columns x rows cells for the plane z = layerZ. Keeps
  // its storage when it fits, so a layer built again and again allocates once.
  void Reset(int layerZ, int columns, int rows);

  int LayerZ() const { return layerZ_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int WordsPerRow() const { return wordsPerRow_; }

  // Cells outside columns x rows are empty.
  bool Cell(int x, int y) const {
    if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return false;
    return (Row(y)[x / kCellsPerWord] >> (x % kCellsPerWord)) & 1;
  }
  void Set(int x, int y) {
    assert(x >= 0 && x < columns_);
    Row(y)[x / kCellsPerWord] |= std::uint64_t{1} << (x % kCellsPerWord);
  }
  // Fills cells firstX..lastX of row y, both included, all within the row.
  void SetRun(int y, int firstX, int lastX);

  // Writing through a row drops the listing of runs.
  std::uint64_t* Row(int y) {
    runsListed_ = false;
    return words_.data() + RowStart(y);
  }
  const std::uint64_t* Row(int y) const { return words_.data() + RowStart(y); }

  // Filled cells of the whole layer.
  std::int64_t Count() const;

  // f(firstX, lastX) for each run of filled cells of row y, both ends
  // included, from left to right.
  template <class F>
  void ForEachRun(int y, F f) const {
    ForEachBitRun(Row(y), columns_, f);
  }

  // Takes the cutter's listing of the runs ForEachRun gives, row by row: row
  // y's are runs[rowStarts[y]..rowStarts[y + 1]), Rows() + 1 starts. The
  // vectors are swapped with the layer's own, so that a layer cut again and
  // again allocates once; the caller gets the earlier listing's storage.
  void ListRuns(std::vector<CellRun>& runs, std::vector<std::uint32_t>& rowStarts);
  bool RunsListed() const { return runsListed_; }
  std::span<const CellRun> ListedRuns() const { return listedRuns_; }
  std::span<const std::uint32_t> ListedRowStarts() const { return listedRowStarts_; }

 private:
  // Every cell of the listed runs emptied, in a layer of the listing's cells.
  void ClearListedRuns();
  std::size_t RowStart(int y) const {
    assert(y >= 0 && y < rows_);
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_);
  }

  int layerZ_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int wordsPerRow_ = 0;
  std::vector<std::uint64_t> words_;
  bool runsListed_ = false;
  std::vector<CellRun> listedRuns_;
  std::vector<std::uint32_t> listedRowStarts_;
};

// The layer the reference build leaves in FillGrid: columns 0..MaxX and rows
// 0..MaxY (cut to the grid), a cell filled where FillGrid holds 1, for the
// plane ws.LayerZ. Nothing past that extent is read.
void CopyFillGridTo(const Workspace& ws, BitLayer& layer);

}  // namespace stlprep
