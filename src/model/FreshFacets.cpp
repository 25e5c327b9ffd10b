// Checking a freshly filled facet table before it becomes the model: every
// vertex coordinate finite and every extent within single precision.
#include "model/FreshFacets.h"

#include <cassert>
#include <cmath>

#include "model/FacetTable.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

const char* const kAxisNames[3] = {"X", "Y", "Z"};

Refusal NonFiniteVertex(int facet, int vertex, int axis) {
  const std::string where = std::to_string(facet), corner = std::to_string(vertex);
  return {"грань " + where + ", вершина " + corner + ": координата " + kAxisNames[axis] +
              " не является конечным числом (бесконечность или не-число)",
          "facet " + where + ", vertex " + corner + ": the " + kAxisNames[axis] +
              " coordinate is not a finite number (infinite or not a number)"};
}

// Where the first vertex coordinate that is not finite lies; only called once
// a coordinate is known to be one.
Refusal FindNonFiniteVertex(const FacetTable& fresh, int count) {
  for (int facet = 1; facet <= count; ++facet) {
    const float* vertices = fresh.Vertices(facet);
    for (int vertex = 0; vertex < 3; ++vertex) {
      for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(vertices[3 * vertex + axis])) return NonFiniteVertex(facet, vertex + 1, axis);
      }
    }
  }
  return {};
}

// The lowest and highest vertex coordinate of one axis.
struct AxisBounds {
  float low;
  float high;
};

// value - value is 0 for a finite value and not-a-number for any other, so the
// pass needs no branch per coordinate.
void Include(AxisBounds& axis, bool& allFinite, float value) {
  allFinite &= value - value == 0;
  axis.low = value < axis.low ? value : axis.low;
  axis.high = value > axis.high ? value : axis.high;
}

// Every vertex coordinate finite, and each axis's extent (highest minus lowest
// vertex) finite in single precision, since the fit divides by it.
Result<> CheckVertices(const FacetTable& fresh, int count) {
  if (count == 0) return Done{};
  const float* first = fresh.Vertices(1);
  AxisBounds x{first[0], first[0]}, y{first[1], first[1]}, z{first[2], first[2]};
  bool allFinite = true;
  const std::size_t vertices = 3 * static_cast<std::size_t>(count);
  for (std::size_t vertex = 0; vertex < vertices; ++vertex) {
    Include(x, allFinite, first[3 * vertex]);
    Include(y, allFinite, first[3 * vertex + 1]);
    Include(z, allFinite, first[3 * vertex + 2]);
  }
  if (!allFinite) return FindNonFiniteVertex(fresh, count);
  const AxisBounds bounds[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(bounds[axis].high - bounds[axis].low)) {
      return Refusal{std::string("модель слишком велика: её размер по оси ") + kAxisNames[axis] +
                         " не представим числом одинарной точности",
                     std::string("the model is too large: its size along ") + kAxisNames[axis] +
                         " does not fit single precision"};
    }
  }
  return Done{};
}

}  // namespace

Result<> CommitFreshFacets(Workspace& ws, const FacetTable& fresh, int count) {
  assert(count >= 0 && count <= fresh.Capacity());
  Result<> checked = CheckVertices(fresh, count);
  if (checked.Ok()) ws.TakeFreshFacets(count);
  return checked;
}

}  // namespace stlprep
