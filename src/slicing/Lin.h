// The crossing rasterizer: one segment of a layer's contour turned into
// signed marks in CrossGrid, the marks the fill reads row by row.
#pragma once

namespace stlprep {

class Workspace;

// Marks the segment (x1, y1)-(x2, y2), in grid units, for facet
// ws.FacetIndex, so it is called from inside Layerize's facet loop.
//
// A segment along a row (y1 == y2 exactly) puts -1 into the cell of its left
// end and +1 into the cell of its right end. Any other segment steps from its
// end with the smaller y towards the larger one row at a time,
// floor(|y2 - y1|) + 1 steps, and adds the sign of the X of the facet's
// outward side (OutwardSignX: -1, 0, +1) to the cell it is in at each step,
// the same for all of a facet's segments: negative where the solid
// begins along the row, positive where it ends. Either way the order in which
// the two ends are given makes no difference.
//
// Columns round to the nearest cell with ties to the even one. The row of a
// sloped step rounds ties upwards, so a segment whose lower end lies exactly
// between two rows still marks consecutive rows; the row of a segment along a
// row rounds ties to even like every other value.
//
// A mark whose cell lies outside the grid, or whose position is not finite,
// is dropped; a cell's sum saturates at the 16-bit range instead of wrapping.
void Lin(Workspace& ws, double x1, double y1, double x2, double y2);

}  // namespace stlprep
