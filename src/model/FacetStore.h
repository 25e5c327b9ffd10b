// Writing one facet whose vertices are known to be finite into the facet
// table, with a missing normal mended from the vertex order.
#pragma once

#include <array>
#include <cstring>

#include "model/StagedFacets.h"
#include "model/Workspace.h"

namespace stlprep {

// The unit normal of the vertex order (right-hand rule) of nine vertex
// coordinates side by side, as in the table; (0, 0, 0) for a facet without area.
std::array<float, 3> VertexOrderNormal(const float* vertices);

// Zero in all three components, or not finite (x 0 is then not-a-number).
// Bitwise operators: one branch per facet instead of one per comparison.
inline bool NeedsMending(const std::array<float, 3>& normal) {
  bool allZero = (int{normal[0] == 0} & int{normal[1] == 0} & int{normal[2] == 0}) != 0;
  bool finite = normal[0] * 0.0f + normal[1] * 0.0f + normal[2] * 0.0f == 0;
  return allZero | !finite;
}

// Writes `normal` into row 0 of facet `facet` (1..kMaxFacets), whose vertices
// are already in the table. A normal that is zero in all three components or not
// finite is replaced by the unit normal of the vertex order; any other is stored
// exactly as given. Inline: a binary load runs it for every record.
inline void StoreNormal(Workspace& ws, int facet, const std::array<float, 3>& normal) {
  const std::array<float, 3> stored =
      NeedsMending(normal) ? VertexOrderNormal(ws.FacetVertices(facet)) : normal;
  ws.Facets(facet, kNormalRow, kX) = stored[0];
  ws.Facets(facet, kNormalRow, kY) = stored[1];
  ws.Facets(facet, kNormalRow, kZ) = stored[2];
}

// Writes `staged` into row `facet` (1..kMaxFacets) of the table, its normal
// mended as StoreNormal says and every other value stored exactly as staged.
inline void StoreFacet(Workspace& ws, int facet, const StagedFacet& staged) {
  static_assert(sizeof(staged.vertices) == 9 * sizeof(float),
                "the vertices lie side by side as in the table");
  std::memcpy(ws.FacetVertices(facet), staged.vertices.data(), sizeof(staged.vertices));
  StoreNormal(ws, facet, staged.normal);
}

}  // namespace stlprep
