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

  // Marks of the layer in the order Lin would add them, then ordered by row
  // and column; and per row the start of its marks.
  std::vector<CrossingMark> marks;
  std::vector<CrossingMark> sortedMarks;
  std::vector<std::int32_t> rowStarts;
  std::vector<std::int32_t> columnStarts;
};

// Equals Layerize, FillLayer and CleanLayer run on the workspace the source
// was built from, with ws.LayerZ = layerZ: `out` gets layerZ and the cells
// FillGrid then holds over columns 0..MaxX and rows 0..MaxY (cut to the grid),
// which is what CopyFillGridTo would give, the grids sized to the source's
// GridColumns() and GridRows(). layerZ is 1..source.LastLayer(); any other
// layer comes out empty. The scratch was made for this source.
// Reads only the source and writes only the scratch and `out`, so threads may
// cut different layers of one source at once.
void BuildLayerFast(const LayerSource& source, int layerZ, LayerScratch& scratch, BitLayer& out);

}  // namespace stlprep
