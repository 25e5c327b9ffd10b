// How far a loop over grid columns, rows or layers may run: a bound taken
// from the extents or the work-zone size, cut to the last index there is.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/Workspace.h"

namespace stlprep {

// The last index 0..kGridSize - 1 that a loop "from 0 up to bound" visits, or
// -1 when it visits none (a negative or non-finite bound). Whole-number
// bounds are the usual case; a fraction is rounded down, as the loop would.
inline int LastGridIndex(double bound) {
  if (!(bound >= 0)) return -1;
  return static_cast<int>(std::min(std::floor(bound), static_cast<double>(kGridSize - 1)));
}

// The number of the last layer a build of a model fitted to MaxZ cuts:
// floor(MaxZ), none below 1.
inline int LastLayerOf(double maxZ) {
  if (!(maxZ >= 1)) return 0;
  return static_cast<int>(std::fmin(std::floor(maxZ), INT_MAX - 1));
}

}  // namespace stlprep
