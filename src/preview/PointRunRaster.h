// The pixel image's runs of points, drawn by whole pixels and stretches of
// them rather than point by point.
#pragma once

#include <span>

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/PointLattice.h"

namespace stlprep {

// Equals DrawingSurface::PointRuns' default, each run's points plotted in
// order (PixelImage::Plot), pixel for pixel; the cost follows the pixels a
// run covers. A run on a lattice reads its cells from `columns` and `rows`
// (the image's tables along x and y, made or widened as needed), any other
// is mapped as Plot maps it; a dense run is drawn as stretches of whole
// pixels, a sparse one point by point.
void DrawPointRuns(PixelImage& image, PointLattice& columns, PointLattice& rows,
                   std::span<const PointRun> runs);

}  // namespace stlprep
