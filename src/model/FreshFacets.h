// The one step that checks a freshly filled facet table and makes it the
// model: nothing of a refused file reaches the model's table.
#pragma once

#include "model/Result.h"

namespace stlprep {

class FacetTable;
class Workspace;

// Makes facets 1..count of `fresh` (the table ws.FreshFacets gave, normals
// already stored) the model. Refuses, changing nothing, when a vertex
// coordinate is not finite or an extent of the model is too large for single
// precision, and says why.
Result<> CommitFreshFacets(Workspace& ws, const FacetTable& fresh, int count);

}  // namespace stlprep
