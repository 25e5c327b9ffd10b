// How far a loop over grid columns, rows or layers may run: a bound taken
// from the extents or the work-zone size, cut to the last index there is; and
// how large a build's grids are.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/Workspace.h"

namespace stlprep {

// The last index 0..cells - 1 that a loop "from 0 up to bound" over a grid of
// `cells` visits, or -1 when it visits none (a negative or non-finite bound).
// Whole-number bounds are the usual case; a fraction is rounded down, as the
// loop would.
inline int LastGridIndex(double bound, int cells) {
  if (!(bound >= 0)) return -1;
  return static_cast<int>(std::min(std::floor(bound), static_cast<double>(cells - 1)));
}

// The cells along one axis that a build of a model of extent `max` (MaxX or
// MaxY) works in: its own 0..max, and the one past them, where the exits of
// its far faces are marked; never fewer than kGridSize, so that every build
// fitted to R cells keeps the grids of the session, nor more than
// kMaxGridSize.
inline int BuildGridCells(double max) {
  if (!(max + 2 > kGridSize)) return kGridSize;
  return static_cast<int>(std::min(std::floor(max) + 2, static_cast<double>(kMaxGridSize)));
}

// The number of the last layer a build of a model fitted to MaxZ cuts:
// floor(MaxZ), none below 1.
inline int LastLayerOf(double maxZ) {
  if (!(maxZ >= 1)) return 0;
  return static_cast<int>(std::fmin(std::floor(maxZ), INT_MAX - 1));
}

}  // namespace stlprep
