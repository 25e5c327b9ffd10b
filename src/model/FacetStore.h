// Writing one facet's normal into a facet table whose vertices are known to be
// finite, a missing normal mended from the vertex order.
#pragma once

#include <array>

#include "model/FacetTable.h"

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

// Writes `normal` as the normal of facet `facet` (1..Capacity), whose vertices
// are already in the table. A normal that is zero in all three components or
// not finite is replaced by the unit normal of the vertex order; any other is
// stored exactly as given. Inline: a binary load runs it for every record.
inline void StoreNormal(FacetTable& table, int facet, const std::array<float, 3>& normal) {
  const std::array<float, 3> stored =
      NeedsMending(normal) ? VertexOrderNormal(table.Vertices(facet)) : normal;
  float* const slot = table.Normal(facet);
  slot[0] = stored[0];
  slot[1] = stored[1];
  slot[2] = stored[2];
}

}  // namespace stlprep
