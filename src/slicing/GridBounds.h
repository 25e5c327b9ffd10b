// How far a loop over grid columns or rows may run: a bound taken from the
// extents or the work-zone size, cut to the last index the grids have.
#pragma once

#include <algorithm>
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

}  // namespace stlprep
