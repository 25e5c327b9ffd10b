// The shared state's allocations: both grids, made when the session starts,
// and the facet tables, sized for each model as it is loaded.
#include "model/Workspace.h"

#include <algorithm>
#include <new>

namespace stlprep {

Workspace::Workspace()
    : CrossGrid(static_cast<std::size_t>(kGridSize) * kGridSize, 0),
      FillGrid(static_cast<std::size_t>(kGridSize) * kGridSize, 0) {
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
}

}  // namespace stlprep
