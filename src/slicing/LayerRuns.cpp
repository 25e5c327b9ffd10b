// Runs taken from the cutter's listing, or from bit rows by one pass over
// each row, the storage cut to size so that thousands of layers stay small.
#include "slicing/LayerRuns.h"

#include <algorithm>
#include <cassert>

#include "slicing/BitLayer.h"

namespace stlprep {

LayerRuns::LayerRuns(const BitLayer& layer) : layerZ_(layer.LayerZ()), columns_(layer.Columns()) {
  assert(layer.Columns() <= UINT16_MAX + 1);
  if (layer.RunsListed()) {
    runs_.assign(layer.ListedRuns().begin(), layer.ListedRuns().end());
    rowStart_.assign(layer.ListedRowStarts().begin(), layer.ListedRowStarts().end());
    for (const CellRun& run : runs_) filled_ += run.Length();
    return;
  }
  rowStart_.reserve(static_cast<std::size_t>(layer.Rows()) + 1);
  for (int y = 0; y < layer.Rows(); ++y) {
    layer.ForEachRun(y, [&](int first, int last) {
      runs_.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
      filled_ += last - first + 1;
    });
    rowStart_.push_back(static_cast<std::uint32_t>(runs_.size()));
  }
  runs_.shrink_to_fit();
}

std::span<const CellRun> LayerRuns::Row(int y) const {
  if (y < 0 || y >= Rows()) return {};
  const std::size_t start = rowStart_[static_cast<std::size_t>(y)];
  const std::size_t end = rowStart_[static_cast<std::size_t>(y) + 1];
  return std::span<const CellRun>(runs_).subspan(start, end - start);
}

bool LayerRuns::Cell(int x, int y) const {
  const std::span<const CellRun> row = Row(y);
  // The first run that ends at or right of x is the only one that can hold it.
  const auto run = std::lower_bound(row.begin(), row.end(), x,
                                    [](const CellRun& r, int column) { return r.last < column; });
  return run != row.end() && run->first <= x;
}

std::size_t LayerRuns::Bytes() const {
  return runs_.capacity() * sizeof(CellRun) + rowStart_.capacity() * sizeof(std::uint32_t);
}

}  // namespace stlprep
