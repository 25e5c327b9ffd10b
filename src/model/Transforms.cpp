// Mirrors and quarter turns of the facet table, in place. Vertex coordinates
// are taken from an offset K so the model stays on the positive side; normals
// get the same change without the offset. Each facet changes on its own, so
// the facets are taken on every core; the values are the same either way.
#include "model/Transforms.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <utility>

#include "model/Resolution.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

// K - c computed in double (K is an extent or a work-zone size), stored in
// single precision.
float Reflected(double offset, float coordinate) {
  return static_cast<float>(offset - static_cast<double>(coordinate));
}

// Facets a task changes: large enough that a task is worth starting.
constexpr int kFacetsPerTask = 1 << 15;

// `change` for each facet 1..FacetCount.
template <typename Change>
void ForEachFacet(Workspace& ws, const Change& change) {
  tbb::parallel_for(tbb::blocked_range<int>(1, ws.FacetCount + 1, kFacetsPerTask),
                    [&](const tbb::blocked_range<int>& part) {
                      for (int facet = part.begin(); facet != part.end(); ++facet) change(facet);
                    });
}

void Mirror(Workspace& ws, int axis, double offset) {
  ForEachFacet(ws, [&ws, axis, offset](int facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      float& coordinate = ws.Facets(facet, row, axis);
      coordinate = Reflected(offset, coordinate);
    }
    float& normal = ws.Facets(facet, kNormalRow, axis);
    normal = -normal;
  });
  ws.Shells.Mirror();
}

double& CellMmOf(Workspace& ws, int axis) {
  return axis == kX ? ws.CellMmX : axis == kY ? ws.CellMmY : ws.CellMmZ;
}

// A quarter turn that moves coordinate q into p and the reflected p into q:
// (p, q) becomes (q, K - p) for a vertex and (q, -p) for the normal; the
// millimetres a unit stands for go with the coordinates.
void QuarterTurn(Workspace& ws, int p, int q, double offset) {
  std::swap(CellMmOf(ws, p), CellMmOf(ws, q));
  ForEachFacet(ws, [&ws, p, q, offset](int facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      float& from = ws.Facets(facet, row, p);
      float& to = ws.Facets(facet, row, q);
      float turned = row == kNormalRow ? -from : Reflected(offset, from);
      from = to;
      to = turned;
    }
  });
}

}  // namespace

void ApplyTransform(Workspace& ws, Transform transform) {
  switch (transform) {
    case Transform::MirrorX:
      return Mirror(ws, kX, ws.MaxX);
    case Transform::MirrorY:
      return Mirror(ws, kY, ws.MaxY);
    case Transform::MirrorZ:
      return Mirror(ws, kZ, ws.MaxZ);
    case Transform::TurnX:
      // The turn about X is offset by the work-zone size, not by the extent MaxY.
      return QuarterTurn(ws, kY, kZ, ResolutionValue(ws.ResY));
    case Transform::TurnY:
      return QuarterTurn(ws, kX, kZ, ws.MaxX);
    case Transform::TurnZ:
      return QuarterTurn(ws, kX, kY, ws.MaxX);
  }
}

std::string_view TransformOptionName(Transform transform) {
  switch (transform) {
    case Transform::MirrorX:
      return "mirror-x";
    case Transform::MirrorY:
      return "mirror-y";
    case Transform::MirrorZ:
      return "mirror-z";
    case Transform::TurnX:
      return "turn-x";
    case Transform::TurnY:
      return "turn-y";
    case Transform::TurnZ:
      return "turn-z";
  }
  return {};
}

}  // namespace stlprep
