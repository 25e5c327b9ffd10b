// Layer contour extraction: which part of each facet lies in or crosses the
// layer plane, and the segments that Lin marks for it.
#include "slicing/Layerize.h"

#include <algorithm>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/GridBounds.h"
#include "slicing/Lin.h"

namespace stlprep {
namespace {

struct Vertex {
  float x, y, z;
};

Vertex FacetVertex(const Workspace& ws, int facet, int k) {
  int row = kFirstVertexRow + k - 1;
  return {ws.Facets(facet, row, kX), ws.Facets(facet, row, kY), ws.Facets(facet, row, kZ)};
}

// -1 below the plane, 0 in it, +1 above; the stored single-precision height
// is compared with the whole-number plane exactly. Twin of SideOf in
// FastLayer.cpp.
int Side(float z, int layerZ) {
  double plane = layerZ;
  return (z > plane) - (z < plane);
}

struct Point {
  double x, y;
};

// Where the edge from vertex a to vertex b meets the plane, measured from a. The coordinate differences are
// single precision, as the table's values give them; the rest is double and stays unrounded.
// Twin of CrossingOf in FastLayer.cpp: change both or neither.
Point Crossing(const Vertex& a, const Vertex& b, int layerZ) {
  float dx = b.x - a.x;
  float dy = b.y - a.y;
  float dz = b.z - a.z;
  double rise = static_cast<double>(layerZ) - a.z;
  return {a.x + (dx * rise) / dz, a.y + (dy * rise) / dz};
}

void MarkEdge(Workspace& ws, const Vertex& from, const Vertex& to) { Lin(ws, from.x, from.y, to.x, to.y); }

void MarkCrossing(Workspace& ws, const Point& first, const Point& second) {
  Lin(ws, first.x, first.y, second.x, second.y);
}

// Most facets of a layer lie wholly above or below its plane; telling so from
// the three heights alone spares reading the rest of the facet. Such a facet
// takes none of the cases below. Twin of LayerRangeOf in LayerSource.cpp.
bool MeetsPlane(const Workspace& ws, int layerZ) {
  const double plane = layerZ;
  const float z1 = ws.Facets(ws.FacetIndex, kFirstVertexRow, kZ);
  const float z2 = ws.Facets(ws.FacetIndex, kFirstVertexRow + 1, kZ);
  const float z3 = ws.Facets(ws.FacetIndex, kFirstVertexRow + 2, kZ);
  return !(z1 > plane && z2 > plane && z3 > plane) && !(z1 < plane && z2 < plane && z3 < plane);
}

// A corner in the plane with the other two strictly on opposite sides: the
// facet crosses the plane from that corner to its opposite edge. The crossing
// is measured from the corner below, like every other crossing.
void MarkCornerToOppositeEdge(Workspace& ws, int layerZ, const Vertex& corner, const Vertex& a, int sideA,
                              const Vertex& b) {
  const Point opposite = sideA < 0 ? Crossing(a, b, layerZ) : Crossing(b, a, layerZ);
  MarkCrossing(ws, {corner.x, corner.y}, opposite);
}

// The first case that holds decides, in this order: the facet lies in the
// plane; one of the edges 1-2, 2-3, 3-1 lies in it; vertex 1, 2 or 3 lies in
// the plane with the other two on opposite sides; vertex 1, 2 or 3 lies alone
// on its side. Lin walks every sloped segment from its lower end, so which
// end a case names first makes no difference.
void MarkFacet(Workspace& ws, int layerZ) {
  Vertex v1 = FacetVertex(ws, ws.FacetIndex, 1);
  Vertex v2 = FacetVertex(ws, ws.FacetIndex, 2);
  Vertex v3 = FacetVertex(ws, ws.FacetIndex, 3);
  int s1 = Side(v1.z, layerZ), s2 = Side(v2.z, layerZ), s3 = Side(v3.z, layerZ);
  if (s1 == 0 && s2 == 0 && s3 == 0) {
    MarkEdge(ws, v1, v2);
    MarkEdge(ws, v2, v3);
    MarkEdge(ws, v3, v1);
  } else if (s1 == 0 && s2 == 0) {
    MarkEdge(ws, v1, v2);
  } else if (s2 == 0 && s3 == 0) {
    MarkEdge(ws, v2, v3);
  } else if (s3 == 0 && s1 == 0) {
    MarkEdge(ws, v3, v1);
  } else if (s1 == 0 && s2 == -s3) {
    MarkCornerToOppositeEdge(ws, layerZ, v1, v2, s2, v3);
  } else if (s2 == 0 && s3 == -s1) {
    MarkCornerToOppositeEdge(ws, layerZ, v2, v3, s3, v1);
  } else if (s3 == 0 && s1 == -s2) {
    MarkCornerToOppositeEdge(ws, layerZ, v3, v1, s1, v2);
  } else if (s1 != s3 && s1 != s2) {
    MarkCrossing(ws, Crossing(v1, v2, layerZ), Crossing(v1, v3, layerZ));
  } else if (s2 != s1 && s2 != s3) {
    MarkCrossing(ws, Crossing(v2, v1, layerZ), Crossing(v2, v3, layerZ));
  } else if (s3 != s2 && s3 != s1) {
    MarkCrossing(ws, Crossing(v3, v2, layerZ), Crossing(v3, v1, layerZ));
  }
}

// The work zone alone is not enough: after a smaller resolution without a
// refit the model keeps its old size, and its marks and fill reach up to
// MaxX + 1 and MaxY + 1.
void ClearReachableCells(Workspace& ws) {
  int lastColumn = LastGridIndex(std::max(ResolutionValue(ws.ResX), ws.MaxX + 1), ws.GridColumns());
  int lastRow = LastGridIndex(std::max(ResolutionValue(ws.ResY), ws.MaxY + 1), ws.GridRows());
  for (int y = 0; y <= lastRow; ++y) {
    for (int x = 0; x <= lastColumn; ++x) ws.CrossCell(x, y) = 0;
  }
}

}  // namespace

void Layerize(Workspace& ws) {
  ClearReachableCells(ws);
  const int layerZ = ws.LayerZ;
  const int lastFacet = std::min(ws.FacetCount, kMaxFacets);
  for (ws.FacetIndex = 1; ws.FacetIndex <= lastFacet; ++ws.FacetIndex) {
    if (MeetsPlane(ws, layerZ)) MarkFacet(ws, layerZ);
  }
}

}  // namespace stlprep
