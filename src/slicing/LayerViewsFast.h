// The two views of a finished layer from its bit rows, one grid of points a
// picture: the top view on Picture2, the layer added to the pile on Picture4.
#pragma once

#include "preview/DrawingSurface.h"

namespace stlprep {

class Workspace;
class BitLayer;
struct Pictures;

// Equals DrawLayerViews run with FillGrid holding the layer's cells and
// ws.LayerZ = layer.LayerZ(), pixel for pixel on any surface whose PSet
// depends only on its arguments and whose LayerViewGrid and PileGrid equal
// their PSet calls (RasterSurface): Picture2 is cleared and gets every
// filled cell, Picture4 gets at each pixel the colour of the last cell that
// lands on it in row and column order. The layer must span columns 0..MaxX
// and rows 0..MaxY (cut to the grid), as BuildLayerFast and CopyFillGridTo
// give it, and MaxX, MaxY and the layer's height must be whole numbers below
// 2^21, as a fit leaves them, so that every cell's place on the pile is exact
// in single precision.
// Picture2 gets the layer in one LayerViewGrid call, then Picture4 in one
// PileGrid call, and Picture2 is refreshed once, when the layer is drawn, not
// after every row: a journal of calls differs from the reference's, the
// pixels do not.
void DrawLayerViewsFast(const Workspace& ws, const BitLayer& layer, const Pictures& pictures);

// Its two halves, each as DrawLayerViewsFast draws it: the layer view cleared
// and drawn on Picture2, then refreshed; the layer added to the pile.
void DrawLayerViewFast(const BitLayer& layer, DrawingSurface& picture2);
void DrawPileFast(const Workspace& ws, const BitLayer& layer, DrawingSurface& picture4);

// Its parts, for drawing the two views apart: whether the layer has a grid
// to hand on (one of no columns or rows has none), the grid the layer view
// gets and the grid the pile gets.
bool HasCells(const BitLayer& layer);
PointGrid LayerViewGridOf(const BitLayer& layer);
PointGrid PileGridOf(const Workspace& ws, const BitLayer& layer);

}  // namespace stlprep
