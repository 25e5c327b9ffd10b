// The mended normal of a facet: the unit normal of its vertex order, for a
// facet whose stored normal is missing.
#include "model/FacetStore.h"

#include <cmath>

namespace stlprep {

// (v2 - v1) x (v3 - v1) normalised; in double so that no product overflows.
std::array<float, 3> VertexOrderNormal(const float* vertices) {
  const float* first = vertices;
  const float* second = vertices + 3;
  const float* third = vertices + 6;
  double u[3], w[3];
  for (int axis = 0; axis < 3; ++axis) {
    u[axis] = static_cast<double>(second[axis]) - first[axis];
    w[axis] = static_cast<double>(third[axis]) - first[axis];
  }
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length == 0) return {0, 0, 0};
  return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
          static_cast<float>(n[2] / length)};
}

}  // namespace stlprep
