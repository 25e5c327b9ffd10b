// Writing one facet whose vertices are known to be finite into the facet
// table, with a missing normal mended from the vertex order.
#pragma once

#include <array>
#include <cstring>

#include "model/StagedFacets.h"
#include "model/Workspace.h"

namespace stlprep {

// The unit normal of the vertex order (right-hand rule); (0, 0, 0) for a facet
// without area.
std::array<float, 3> VertexOrderNormal(const std::array<std::array<float, 3>, 3>& vertices);

// Zero in all three components, or not finite (x 0 is then not-a-number).
// Bitwise operators: one branch per facet instead of one per comparison.
inline bool NeedsMending(const std::array<float, 3>& normal) {
  bool allZero = (normal[0] == 0) & (normal[1] == 0) & (normal[2] == 0);
  bool finite = normal[0] * 0.0f + normal[1] * 0.0f + normal[2] * 0.0f == 0;
  return allZero | !finite;
}

// Writes `staged` into row `facet` (1..kMaxFacets) of the table. A normal that
// is zero in all three components or not finite is replaced by the unit normal
// of the vertex order; every other value is stored exactly as staged. Inline:
// a binary load runs it for every record.
inline void StoreFacet(Workspace& ws, int facet, const StagedFacet& staged) {
  const std::array<float, 3> normal =
      NeedsMending(staged.normal) ? VertexOrderNormal(staged.vertices) : staged.normal;
  ws.Facets(facet, kNormalRow, kX) = normal[0];
  ws.Facets(facet, kNormalRow, kY) = normal[1];
  ws.Facets(facet, kNormalRow, kZ) = normal[2];
  static_assert(sizeof(staged.vertices) == 9 * sizeof(float),
                "the vertices lie side by side as in the table");
  std::memcpy(ws.FacetVertices(facet), staged.vertices.data(), sizeof(staged.vertices));
}

}  // namespace stlprep
