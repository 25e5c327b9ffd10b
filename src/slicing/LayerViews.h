// The two views of a finished layer: its filled cells as a top view on
// Picture2, and added to the stacked pile of layers on Picture4.
#pragma once

#include "preview/DrawingSurface.h"

namespace stlprep {

class Workspace;
struct Pictures;

constexpr Colour kLayerCellColour = 1127423;  // top view: red 255, green 51, blue 17
constexpr Colour kPileCellColour = 6702097;   // stacked view, as the model lines
constexpr Colour kRunEndColour = 0;           // stacked view, last cell of a run: black

// Clears Picture2 and draws each filled cell of FillGrid, columns 0..MaxX and
// rows 0..MaxY, as the point (x, y) on Picture2 and at its projected place
// (x, y, LayerZ) on Picture4; Picture2 is refreshed after every row. On
// Picture4 a cell whose right neighbour is empty is black; the cell beyond
// the model's last column counts as empty, whatever a wider build left there.
void DrawLayerViews(const Workspace& ws, const Pictures& pictures);

}  // namespace stlprep
