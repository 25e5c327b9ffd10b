// Checking staged facets and writing them into the facet table: nothing of a
// refused file reaches the table, and a missing normal is mended from the
// vertex order.
#include "model/StagedFacets.h"

#include <cassert>
#include <cmath>

#include "model/FacetStore.h"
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
std::string FindNonFiniteVertex(const Workspace& ws, int count) {
  for (int index = 0; index < count; ++index) {
    for (int vertex = 0; vertex < 3; ++vertex) {
      for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(ws.StagedFacets[index].vertices[vertex][axis])) {
          return NonFiniteVertexMessage(index + 1, vertex + 1, axis);
        }
      }
    }
  }
  return {};
}

// The lowest and highest staged vertex coordinate of one axis.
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
std::string CheckVertices(const Workspace& ws, int count) {
  if (count == 0) return {};
  const std::array<float, 3>& first = ws.StagedFacets[0].vertices[0];
  AxisBounds x{first[0], first[0]}, y{first[1], first[1]}, z{first[2], first[2]};
  bool allFinite = true;
  for (int index = 0; index < count; ++index) {
    for (const std::array<float, 3>& vertex : ws.StagedFacets[index].vertices) {
      Include(x, allFinite, vertex[0]);
      Include(y, allFinite, vertex[1]);
      Include(z, allFinite, vertex[2]);
    }
  }
  if (!allFinite) return FindNonFiniteVertex(ws, count);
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

std::string CommitStagedFacets(Workspace& ws, int count) {
  assert(count >= 0 && count <= kMaxFacets);
  std::string refusal = CheckVertices(ws, count);
  if (!refusal.empty()) return refusal;
  for (int index = 0; index < count; ++index) StoreFacet(ws, index + 1, ws.StagedFacets[index]);
  ws.FacetCount = count;
  return {};
}

}  // namespace stlprep
