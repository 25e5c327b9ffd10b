// The fast cut of one layer: the facets that reach its plane turned into row
// events, the fill as runs and the cleanup on bit rows, into a BitLayer.
#pragma once

#include <cstdint>
#include <vector>

#include "slicing/BitLayer.h"
#include "slicing/CrossingMarks.h"
#include "slicing/LayerSource.h"

namespace stlprep {

// Working memory of one thread's layer cuts, sized for the grid of the
// source's build once and reused for every layer of that source it cuts;
// never shared between threads.
class LayerScratch {
 public:
  explicit LayerScratch(const LayerSource& source);

  // The layer's marks in the order Lin would add them; after the sort, ordered
  // by row and column, row y's from rowStarts[y] to rowStarts[y + 1].
  std::vector<CrossingMark> marks;
  std::vector<std::int32_t> rowStarts;
  // The sort's first pass, by column: the marks in column order and the next
  // place of each column's; its second pass, by row: the next place of each
  // row's.
  std::vector<CrossingMark> marksByColumn;
  std::vector<std::int32_t> columnCursors;
  std::vector<std::int32_t> rowCursors;
  // The fill's runs as it sets them, adjacent ones joined as their cells
  // join, row y's from filledRowStarts[y] to filledRowStarts[y + 1]; the rows
  // the cleanup then changed; the finished layer's runs, for the rows the
  // cleanup changed read again from their cells.
  std::vector<CellRun> filledRuns;
  std::vector<std::uint32_t> filledRowStarts;
  std::vector<std::int32_t> cleanedRows;
  std::vector<CellRun> finishedRuns;
  std::vector<std::uint32_t> finishedRowStarts;
};

// Equals Layerize, FillLayer and CleanLayer run on the workspace the source
// was built from, with ws.LayerZ = layerZ: `out` gets layerZ and the cells
// FillGrid then holds over columns 0..MaxX and rows 0..MaxY (cut to the grid),
// which is what CopyFillGridTo would give, the grids sized to the source's
// GridColumns() and GridRows(), and lists its runs (BitLayer::ListRuns).
// layerZ is 1..source.LastLayer(); any other layer comes out empty. The
// scratch was made for this source.
// Reads only the source and writes only the scratch and `out`, so threads may
// cut different layers of one source at once.
void BuildLayerFast(const LayerSource& source, int layerZ, LayerScratch& scratch, BitLayer& out);

}  // namespace stlprep
