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

// Every vertex coordinate finite, and each axis's extent (highest minus lowest
// vertex) finite in single precision, since the fit divides by it.
std::string CheckVertices(const Workspace& ws, int count) {
  float low[3] = {0, 0, 0};
  float high[3] = {0, 0, 0};
  for (int index = 0; index < count; ++index) {
    const StagedFacet& staged = ws.StagedFacets[index];
    for (int vertex = 0; vertex < 3; ++vertex) {
      for (int axis = 0; axis < 3; ++axis) {
        float value = staged.vertices[vertex][axis];
        if (!std::isfinite(value)) return NonFiniteVertexMessage(index + 1, vertex + 1, axis);
        if (index == 0 && vertex == 0) low[axis] = high[axis] = value;
        low[axis] = std::fmin(low[axis], value);
        high[axis] = std::fmax(high[axis], value);
      }
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(high[axis] - low[axis])) {
      return std::string("Модель слишком велика: её размер по оси ") + kAxisNames[axis] +
             " не представим числом одинарной точности.";
    }
  }
  return {};
}

bool NeedsMending(const std::array<float, 3>& normal) {
  bool allZero = normal[0] == 0 && normal[1] == 0 && normal[2] == 0;
  bool finite = std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2]);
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

void WriteFacet(Workspace& ws, int facet, const StagedFacet& staged) {
  const std::array<float, 3> normal =
      NeedsMending(staged.normal) ? VertexOrderNormal(staged.vertices) : staged.normal;
  for (int axis = 0; axis < 3; ++axis) {
    ws.Facets(facet, kNormalRow, kX + axis) = normal[axis];
    for (int vertex = 0; vertex < 3; ++vertex) {
      ws.Facets(facet, kFirstVertexRow + vertex, kX + axis) = staged.vertices[vertex][axis];
    }
  }
}

}  // namespace

std::string CommitStagedFacets(Workspace& ws, int count) {
  assert(count >= 0 && count <= kMaxFacets);
  std::string refusal = CheckVertices(ws, count);
  if (!refusal.empty()) return refusal;
  for (int index = 0; index < count; ++index) WriteFacet(ws, index + 1, ws.StagedFacets[index]);
  ws.FacetCount = count;
  return {};
}

}  // namespace stlprep
