// The pixel surface's calls handed to its rasterisers; a grid a rasteriser
// does not take is drawn as its runs.
#include "preview/RasterSurface.h"

#include "preview/LayerViewRaster.h"
#include "preview/LineRaster.h"
#include "preview/PileRaster.h"
#include "preview/PointRunRaster.h"

namespace stlprep {

// The PixelImage base is built before the members, so Width() can already be asked here. The steps
// in the table are buffer distances, row * width + column, and hold for that width alone: at width
// 100, one row down and two columns right is 102.
RasterSurface::RasterSurface(int width, int height) : PixelImage(width, height), shortLines_(Width()) {}

RasterSurface::RasterSurface(int width, int height, const PixelMap& map)
    : PixelImage(width, height, map), shortLines_(Width()) {}

void RasterSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
  DrawLine(*this, shortLines_, {x1, y1}, {x2, y2}, colour);
}

void RasterSurface::Outlines(std::span<const Triangle> triangles, Colour colour) {
  DrawOutlines(*this, shortLines_, triangles, colour);
}

void RasterSurface::PointRuns(std::span<const PointRun> runs) {
  DrawPointRuns(*this, tables_.columns, tables_.rows, runs);
}

void RasterSurface::LayerViewGrid(const PointGrid& grid) {
  // The call both draws and answers: only on false does the same grid go on to GridPoints.
  if (!DrawLayerViewGrid(*this, tables_, grid)) GridPoints(grid);
}

void RasterSurface::PileGrid(const PointGrid& grid) {
  if (!DrawPileGrid(*this, tables_, grid)) GridPoints(grid);
}

void RasterSurface::Refresh() {
  // Calling an empty std::function throws, and a copied surface starts with an empty one, so
  // without an observer Refresh does nothing.
  if (refreshObserver_.call) refreshObserver_.call();
}

}  // namespace stlprep
