// One finished layer kept compactly: its filled cells as runs, row by row,
// each run two cell columns, so a layer costs what its outline needs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "slicing/CellRun.h"

namespace stlprep {

class BitLayer;

class LayerRuns {
 public:
  LayerRuns() = default;
  // The runs of every row of `layer`, in the layer's own rows and columns:
  // copied from the listing its cutter left, else read from its bits.
  explicit LayerRuns(const BitLayer& layer);

  int LayerZ() const { return layerZ_; }
  int Columns() const { return columns_; }
  int Rows() const { return static_cast<int>(rowStart_.size()) - 1; }

  // Row y's runs from left to right; none for a row outside the layer.
  std::span<const CellRun> Row(int y) const;
  // Every run, row 0's first; run i of the layer is RunIndex(y) + i of row y.
  std::span<const CellRun> AllRuns() const { return runs_; }
  std::size_t RunIndex(int y) const { return rowStart_[static_cast<std::size_t>(y)]; }
  // RunIndex(0)..RunIndex(Rows()), for walks that keep their own cursors.
  std::span<const std::uint32_t> RowStarts() const { return rowStart_; }

  std::int64_t Count() const { return filled_; }
  bool Cell(int x, int y) const;
  // Heap bytes this layer keeps.
  std::size_t Bytes() const;

 private:
  int layerZ_ = 0;
  int columns_ = 0;
  std::int64_t filled_ = 0;
  std::vector<CellRun> runs_;
  std::vector<std::uint32_t> rowStart_ = {
      0};  // rows + 1 entries: row y is runs rowStart_[y]..rowStart_[y + 1]
};

}  // namespace stlprep
