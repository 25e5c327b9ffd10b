// The layer view's grid on the pixel image: columns across, rows down, drawn
// a pixel row at a time.
#pragma once

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/RasterTables.h"

namespace stlprep {

// Equals DrawingSurface::LayerViewGrid's default (the grid's point runs,
// each point plotted) pixel for pixel, for a grid whose places are exact
// (GridOnLattice.h), whose columns step along x only and rows along y only,
// and whose points are all one colour; false, with nothing drawn, for any
// other grid. The cost follows the pixels the grid covers, not its points.
// Only the box of the pixels it sets counts as drawn (PixelImage::DrewWithin),
// so that clearing the image again costs that box alone.
// `tables` are the image's own.
bool DrawLayerViewGrid(PixelImage& image, RasterTables& tables, const PointGrid& grid);

}  // namespace stlprep
