// The axonometric projection shared by the wireframe and the stacked layer
// view: a model point onto a surface whose y grows upward.
#pragma once

#include <concepts>

#include "model/Workspace.h"

namespace stlprep {

struct SurfacePoint {
  double x;
  double y;
};

// (x, y, z) goes to ((MaxX - x) + y, ((MaxY + z) - x/2) - y/2), grouped just
// so: the x axis runs down to the left, y down to the right, z straight up.
// The halves are taken in the coordinates' own precision (a stored vertex is
// halved in single precision, an extent or a cell in double); the sums and
// differences are always double. Callers round the result once, at the end.
template <std::floating_point Coordinate>
SurfacePoint Axonometric(const Workspace& ws, Coordinate x, Coordinate y, Coordinate z) {
  const Coordinate xHalf = x / Coordinate{2};
  const Coordinate yHalf = y / Coordinate{2};
  return {(ws.MaxX - x) + y, ((ws.MaxY + z) - xHalf) - yHalf};
}

}  // namespace stlprep
