// The pile's grid on the pixel image: columns and rows along the two
// diagonals, each pixel taking the colour of the last point landing on it.
#pragma once

#include <optional>

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/RasterTables.h"

namespace stlprep {

// Equals DrawingSurface::PileGrid's default (the grid's point runs, each
// point plotted) pixel for pixel, for a grid whose places are exact
// (GridOnLattice.h) and whose columns and rows run along the two diagonals;
// false, with nothing drawn, for any other grid. A grid whose pixels hold
// few points is drawn point by point in drawing order, one whose pixels hold
// many is searched pixel by pixel for each pixel's last point; the cost
// follows the pixels the grid covers. Only the box of pixels its points can
// reach counts as drawn (PixelImage::DrewWithin), so that a draft of the pile
// is laid over from that box alone. `tables` are the image's own.
bool DrawPileGrid(PixelImage& image, RasterTables& tables, const PointGrid& grid);

// Pixels of either kind, row by row under a map, and what a set point leaves
// on one: `end` where its run ends there, `body` where the run goes on. Both
// differ from 0, which stands for no point.
template <typename Pixel>
struct PileCanvas {
  Pixel* pixels;
  int width, height;
  const PixelMap& map;
  Pixel body, end;
};

// DrawPileGrid on pixels of a byte each, such as codes for the grid's two
// colours: the box its points can reach, or nothing, with nothing drawn, for
// a grid DrawPileGrid would not take either. Bytes of char8_t, which unlike
// the other byte types the compiler may take to be no other type's bytes: a
// store of one does not make it read the grid and the tables again.
std::optional<PixelImage::PixelBox> DrawPileCodes(const PileCanvas<char8_t>& canvas, RasterTables& tables,
                                                  const PointGrid& grid);

}  // namespace stlprep
