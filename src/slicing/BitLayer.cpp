// Bit rows of a layer: sizing without reallocation, runs set a word at a
// time, the count by popcount, and the copies to and from FillGrid.
#include "slicing/BitLayer.h"

#include <algorithm>
#include <bit>

#include "model/Workspace.h"
#include "slicing/GridBounds.h"

namespace stlprep {
namespace {

// The bits of cells first..last of one word, 0 <= first <= last < 64.
std::uint64_t WordRun(int first, int last) {
  const std::uint64_t upTo =
      last == BitLayer::kCellsPerWord - 1 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
  return upTo & (~std::uint64_t{0} << first);
}

}  // namespace

// A layer of the same cells as the one before whose runs are listed holds
// filled cells only in the rows from its first listed run's to its last's:
// clearing just those rows, in one fill, writes less of the layer where a
// model's outline leaves rows empty, memory that on many threads at once the
// cut waits on.
void BitLayer::Reset(int layerZ, int columns, int rows) {
  assert(columns >= 0 && rows >= 0);
  const bool sameCells = columns == columns_ && rows == rows_;
  layerZ_ = layerZ;
  columns_ = columns;
  rows_ = rows;
  wordsPerRow_ = (columns + kCellsPerWord - 1) / kCellsPerWord;
  if (sameCells && runsListed_) {
    ClearListedRuns();
  } else {
    const std::size_t words = static_cast<std::size_t>(wordsPerRow_) * static_cast<std::size_t>(rows);
    if (words_.size() < words) words_.resize(words);
    std::fill_n(words_.begin(), words, 0);
  }
  runsListed_ = false;
}

void BitLayer::ClearListedRuns() {
  if (listedRuns_.empty()) return;
  // Row y's runs start at listedRowStarts_[y]: the row of run i is the last
  // whose start is at most i.
  const auto rowOf = [&](std::uint32_t run) {
    return static_cast<int>(std::upper_bound(listedRowStarts_.begin(), listedRowStarts_.end(), run) -
                            listedRowStarts_.begin()) -
           1;
  };
  const int firstRow = rowOf(0), lastRow = rowOf(static_cast<std::uint32_t>(listedRuns_.size() - 1));
  std::fill(words_.begin() + static_cast<std::ptrdiff_t>(RowStart(firstRow)),
            words_.begin() + static_cast<std::ptrdiff_t>(RowStart(lastRow) + wordsPerRow_), 0);
}

void BitLayer::SetRun(int y, int firstX, int lastX) {
  assert(firstX >= 0 && firstX <= lastX && lastX < columns_);
  std::uint64_t* row = Row(y);
  const int firstWord = firstX / kCellsPerWord, lastWord = lastX / kCellsPerWord;
  const int first = firstX % kCellsPerWord, last = lastX % kCellsPerWord;
  if (firstWord == lastWord) {
    row[firstWord] |= WordRun(first, last);
    return;
  }
  row[firstWord] |= WordRun(first, kCellsPerWord - 1);
  std::fill(row + firstWord + 1, row + lastWord, ~std::uint64_t{0});
  row[lastWord] |= WordRun(0, last);
}

void BitLayer::ListRuns(std::vector<CellRun>& runs, std::vector<std::uint32_t>& rowStarts) {
  assert(rowStarts.size() == static_cast<std::size_t>(rows_) + 1 && rowStarts.back() == runs.size());
  listedRuns_.swap(runs);
  listedRowStarts_.swap(rowStarts);
  runsListed_ = true;
}

std::int64_t BitLayer::Count() const {
  std::int64_t filled = 0;
  const std::size_t words = static_cast<std::size_t>(wordsPerRow_) * static_cast<std::size_t>(rows_);
  for (std::size_t i = 0; i < words; ++i) filled += std::popcount(words_[i]);
  return filled;
}

void CopyFillGridTo(const Workspace& ws, BitLayer& layer) {
  layer.Reset(ws.LayerZ, LastGridIndex(ws.MaxX, ws.GridColumns()) + 1,
              LastGridIndex(ws.MaxY, ws.GridRows()) + 1);
  for (int y = 0; y < layer.Rows(); ++y) {
    for (int x = 0; x < layer.Columns(); ++x) {
      if (ws.FillCell(x, y) == 1) layer.Set(x, y);
    }
  }
}

}  // namespace stlprep
