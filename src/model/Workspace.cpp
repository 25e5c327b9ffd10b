// The shared state's one allocation: the facet table, both grids and the load
// staging, made when the session starts and never resized.
#include "model/Workspace.h"

namespace stlprep {

Workspace::Workspace()
    : CrossGrid(static_cast<std::size_t>(kGridSize) * kGridSize, 0),
      FillGrid(static_cast<std::size_t>(kGridSize) * kGridSize, 0),
      StlRecordBytes(static_cast<std::size_t>(kMaxFacets) * kStlRecordSize),
      StagedFacets(kMaxFacets),
      facetTable_(static_cast<std::size_t>(kMaxFacets + 1) * 12, 0.0f) {}

}  // namespace stlprep
