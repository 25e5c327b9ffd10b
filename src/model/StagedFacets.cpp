// Checking staged facets and writing them into the facet table: nothing of a
// refused file reaches the table, and a missing normal is mended from the
// vertex order.
#include "model/StagedFacets.h"

#include <cassert>
#include <cmath>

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

// Zero in all three components, or not finite (x 0 is then not-a-number).
bool NeedsMending(const std::array<float, 3>& normal) {
  bool allZero = normal[0] == 0 && normal[1] == 0 && normal[2] == 0;
  bool finite = normal[0] * 0.0f + normal[1] * 0.0f + normal[2] * 0.0f == 0;
  return allZero || !finite;
}

// The unit normal of the vertex order, (v2 - v1) x (v3 - v1) normalised; in
// double so that no product overflows. A facet without area gets (0, 0, 0).
std::array<float, 3> VertexOrderNormal(const std::array<std::array<float, 3>, 3>& v) {
  double u[3], w[3];
  for (int axis = 0; axis < 3; ++axis) {
    u[axis] = static_cast<double>(v[1][axis]) - v[0][axis];
    w[axis] = static_cast<double>(v[2][axis]) - v[0][axis];
  }
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length == 0) return {0, 0, 0};
  return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
          static_cast<float>(n[2] / length)};
}

void WriteRow(Workspace& ws, int facet, int row, const std::array<float, 3>& values) {
  ws.Facets(facet, row, kX) = values[0];
  ws.Facets(facet, row, kY) = values[1];
  ws.Facets(facet, row, kZ) = values[2];
}

}  // namespace

void StoreFacet(Workspace& ws, int facet, const StagedFacet& staged) {
  WriteRow(ws, facet, kNormalRow,
           NeedsMending(staged.normal) ? VertexOrderNormal(staged.vertices) : staged.normal);
  for (int vertex = 0; vertex < 3; ++vertex) {
    WriteRow(ws, facet, kFirstVertexRow + vertex, staged.vertices[vertex]);
  }
}

std::string CommitStagedFacets(Workspace& ws, int count) {
  assert(count >= 0 && count <= kMaxFacets);
  std::string refusal = CheckVertices(ws, count);
  if (!refusal.empty()) return refusal;
  for (int index = 0; index < count; ++index) StoreFacet(ws, index + 1, ws.StagedFacets[index]);
  ws.FacetCount = count;
  return {};
}

}  // namespace stlprep
