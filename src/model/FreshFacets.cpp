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

std::string NonFiniteVertexMessage(int facet, int vertex, int axis) {
  return "Грань " + std::to_string(facet) + ", вершина " + std::to_string(vertex) + ": координата " +
         kAxisNames[axis] + " не является конечным числом (бесконечность или не-число).";
}

// Where the first vertex coordinate that is not finite lies; only called once
// a coordinate is known to be one.
std::string FindNonFiniteVertex(const FacetTable& fresh, int count) {
  for (int facet = 1; facet <= count; ++facet) {
    const float* vertices = fresh.Vertices(facet);
    for (int vertex = 0; vertex < 3; ++vertex) {
      for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(vertices[3 * vertex + axis]))
          return NonFiniteVertexMessage(facet, vertex + 1, axis);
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
std::string CheckVertices(const FacetTable& fresh, int count) {
  if (count == 0) return {};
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
      return std::string("Модель слишком велика: её размер по оси ") + kAxisNames[axis] +
             " не представим числом одинарной точности.";
    }
  }
  return {};
}

}  // namespace

std::string CommitFreshFacets(Workspace& ws, const FacetTable& fresh, int count) {
  assert(count >= 0 && count <= fresh.Capacity());
  std::string refusal = CheckVertices(fresh, count);
  if (!refusal.empty()) return refusal;
  ws.TakeFreshFacets(count);
  return {};
}

}  // namespace stlprep
