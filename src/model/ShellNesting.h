// Which shells lie inside others: a ray from one corner of each shell towards
// +X, counting the facets of the other closed shells that it passes through.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stlprep {

// The facets of a model by shell: shells numbered 0..shells - 1.
struct ShellLayout {
  const float* corners = nullptr;              // nine floats a facet, facet i (0-based) at 9 i
  std::span<const std::int32_t> shellOfFacet;  // facet i's shell
  std::span<const std::int32_t> firstFacet;    // shell s's lowest facet
  std::span<const std::uint8_t> closed;        // shell s: every edge shared by exactly two of its facets
};

// For each shell s with asked[s] set: whether the first corner of its first
// facet lies inside an odd number of the closed shells other than s (1), or
// an even number (0); 0 for shells not asked about. Closed shells that do
// not cross one another each bound a region, and a point lies inside an odd
// number of them exactly when a ray from it passes through their facets an
// odd number of times in all. A ray that meets an edge or corner shared by
// facets counts it once: each facet edge is tested with its corners in one
// fixed order, so the facets on either side decide alike.
std::vector<std::uint8_t> InsideOddlyMany(const ShellLayout& layout, std::span<const std::uint8_t> asked);

}  // namespace stlprep
