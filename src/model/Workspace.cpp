// The shared state's allocations: both grids, made when the session starts
// and sized again by a build that needs others, and the facet tables, sized
// for each model as it is loaded.
#include "model/Workspace.h"

#include <algorithm>
#include <new>

namespace stlprep {

Workspace::Workspace()
    : CrossGrid(static_cast<std::size_t>(kGridSize) * kGridSize),
      FillGrid(static_cast<std::size_t>(kGridSize) * kGridSize) {
  if (!facets_.ReserveZeroed(kInitialFacets)) throw std::bad_alloc();
}

// Room for facet 1 at least, so that FacetVertices(1) is where the vertices
// start even for a model of no facets.
FacetTable* Workspace::FreshFacets(int count) {
  assert(count >= 0 && count <= kMaxFacets);
  return spare_.Reserve(std::max(count, 1)) ? &spare_ : nullptr;
}

void Workspace::TakeFreshFacets(int count) {
  assert(count >= 0 && count <= spare_.Capacity());
  facets_.Swap(spare_);
  FacetCount = count;
  CellMmX = CellMmY = CellMmZ = FileUnit;
}

void Workspace::SizeGrids(int columns, int rows) {
  assert(columns >= 1 && columns <= kMaxGridSize && rows >= 1 && rows <= kMaxGridSize);
  if (columns == gridColumns_ && rows == gridRows_) return;
  const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  // Fresh vectors rather than resize, so that a smaller grid gives its memory back.
  CrossGrid = ZeroedTable<std::int16_t>(cells);
  FillGrid = ZeroedTable<std::int16_t>(cells);
  gridColumns_ = columns;
  gridRows_ = rows;
}

}  // namespace stlprep
