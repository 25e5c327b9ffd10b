// Facets a reader has taken from a file but not yet put in the table, and the
// one step that checks them and makes them the model.
#pragma once

#include <array>
#include <string>

namespace stlprep {

class Workspace;

// One facet as read: the stored normal and the three vertices in file order,
// in the file's units, single precision.
struct StagedFacet {
  std::array<float, 3> normal;
  std::array<std::array<float, 3>, 3> vertices;
};

// Makes staged facets 0..count-1 (ws.StagedFacets) the model: facets 1..count
// and FacetCount, each written by StoreFacet. Refuses, changing nothing, when a
// vertex coordinate is not finite or an extent of the model is too large for
// single precision; returns why, or an empty text when the facets were taken.
// count is 0..kMaxFacets.
std::string CommitStagedFacets(Workspace& ws, int count);

}  // namespace stlprep
