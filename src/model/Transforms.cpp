// Mirrors and quarter turns of the facet table, in place. Vertex coordinates
// are taken from an offset K so the model stays on the positive side; normals
// get the same change without the offset.
#include "model/Transforms.h"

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

void Mirror(Workspace& ws, int axis, double offset) {
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      float& coordinate = ws.Facets(facet, row, axis);
      coordinate = Reflected(offset, coordinate);
    }
    float& normal = ws.Facets(facet, kNormalRow, axis);
    normal = -normal;
  }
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
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      float& from = ws.Facets(facet, row, p);
      float& to = ws.Facets(facet, row, q);
      float turned = row == kNormalRow ? -from : Reflected(offset, from);
      from = to;
      to = turned;
    }
  }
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
