// Layer contour extraction: the crossing marks of the plane z = LayerZ, one
// facet at a time, in CrossGrid.
#pragma once

namespace stlprep {

class Workspace;

// Clears every cell that this layer's marks or fill can reach (columns 0 up
// to the larger of ResX and MaxX + 1, rows likewise with ResY and MaxY + 1,
// within the grid), then hands each facet of 1..FacetCount that meets the
// plane z = ws.LayerZ to Lin, with ws.FacetIndex naming the facet.
void Layerize(Workspace& ws);

}  // namespace stlprep
