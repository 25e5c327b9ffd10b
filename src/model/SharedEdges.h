// Facets joined into shells by the edges they share: every facet edge found
// by the positions of its two corners, from one sort of hashed edge keys.
#pragma once

#include <cstdint>
#include <vector>

#include "model/ZeroPages.h"

namespace stlprep {

// What may be wrong with a facet's edges, as bits of SharedEdges::faults.
inline constexpr std::uint8_t kUnsharedEdge = 1;  // an edge used by one facet, or by more than two
inline constexpr std::uint8_t kEdgeSameWay = 2;   // an edge two facets run the same way round

struct SharedEdges {
  // Facet i (0-based) at i: the lowest facet index of its shell, the facets
  // joined through any chain of shared edges.
  UnfilledTable<std::int32_t> shellOf;
  // Facet i at i: the kUnsharedEdge and kEdgeSameWay faults of its edges.
  UnfilledTable<std::uint8_t> faults;
  // Edges (corner positions, either way round) not used by exactly two facets,
  // and those used by two that run them the same way round.
  std::int64_t unsharedEdges = 0;
  std::int64_t sameWayEdges = 0;
};

// Two corners are the same where their coordinates are equal (+0 and -0
// alike); an edge of two equal corners is no edge. `corners` holds nine
// floats a facet for `facets` facets (at most a quarter of 2^30 edges). Any
// values give a result; throws std::bad_alloc when the memory cannot be had
// (about 16 bytes an edge while it runs).
SharedEdges FindSharedEdges(const float* corners, int facets);

}  // namespace stlprep
