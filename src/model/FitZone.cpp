// Fitting the model into the work zone: one scan for the extents, one pass that
// scales every vertex in place, then the whole-number extents in grid cells.
#include "model/FitZone.h"

#include <cmath>

#include "model/Resolution.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

// One axis of the fit: its lowest and highest vertex coordinate in the table's
// units (single precision: the differences below are taken between these) and
// its work-zone size R.
struct AxisFit {
  float low = 0;
  float high = 0;
  double resolution = 0;
};

void Include(AxisFit& axis, float value) {
  axis.high = value > axis.high ? value : axis.high;
  axis.low = value < axis.low ? value : axis.low;
}

// The true lowest and highest vertex of each axis, starting from the first
// vertex of the table. Each axis is passed on its own so that the loop keeps
// all six bounds in registers.
void ScanVertices(const Workspace& ws, AxisFit& x, AxisFit& y, AxisFit& z) {
  x.low = x.high = ws.Facets(1, kFirstVertexRow, kX);
  y.low = y.high = ws.Facets(1, kFirstVertexRow, kY);
  z.low = z.high = ws.Facets(1, kFirstVertexRow, kZ);
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      Include(x, ws.Facets(facet, row, kX));
      Include(y, ws.Facets(facet, row, kY));
      Include(z, ws.Facets(facet, row, kZ));
    }
  }
}

// The largest extent, compared X, Y, Z in turn; each extent is a single-precision
// difference.
float LargestExtent(const AxisFit& x, const AxisFit& y, const AxisFit& z) {
  float span = x.high - x.low;
  if (span < y.high - y.low) span = y.high - y.low;
  if (span < z.high - z.low) span = z.high - z.low;
  return span;
}

// R x ((value - low) / span): difference and quotient in single precision, the
// product with the work-zone size in double. These roundings decide which layer
// plane and cell border a vertex lands on.
double ScaledCoordinate(float value, const AxisFit& axis, float span) {
  float fraction = (value - axis.low) / span;
  return axis.resolution * static_cast<double>(fraction);
}

void Scale(float& value, const AxisFit& axis, float span) {
  value = static_cast<float>(ScaledCoordinate(value, axis, span));
}

void ScaleVertices(Workspace& ws, const AxisFit& x, const AxisFit& y, const AxisFit& z, float span) {
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      Scale(ws.Facets(facet, row, kX), x, span);
      Scale(ws.Facets(facet, row, kY), y, span);
      Scale(ws.Facets(facet, row, kZ), z, span);
    }
  }
}

// Every vertex is one point: it goes to the origin and the model has no extent.
void MoveToOrigin(Workspace& ws) {
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) ws.Facets(facet, row, coord) = 0.0f;
    }
  }
  ws.MaxX = ws.MaxY = ws.MaxZ = 0;
}

}  // namespace

void FitZone(Workspace& ws) {
  AxisFit x, y, z;
  x.resolution = ResolutionValue(ws.ResX);
  y.resolution = ResolutionValue(ws.ResY);
  z.resolution = ResolutionValue(ws.ResZ);
  ws.MinX = ws.MinY = ws.MinZ = 0;

  // An empty table fills the whole zone: each maximum is R rounded down.
  if (ws.FacetCount == 0) {
    ws.Span = 0;
    ws.MaxX = std::floor(x.resolution);
    ws.MaxY = std::floor(y.resolution);
    ws.MaxZ = std::floor(z.resolution);
    return;
  }

  // The true lowest and highest vertex of each axis, so that a model lying wholly
  // below 0 or far from the origin still fills the zone from the origin.
  ScanVertices(ws, x, y, z);
  float span = LargestExtent(x, y, z);
  ws.Span = span;
  if (span == 0) {
    MoveToOrigin(ws);
    return;
  }

  ScaleVertices(ws, x, y, z, span);
  ws.MaxX = std::floor(ScaledCoordinate(x.high, x, span));
  ws.MaxY = std::floor(ScaledCoordinate(y.high, y, span));
  ws.MaxZ = std::floor(ScaledCoordinate(z.high, z, span));
}

}  // namespace stlprep
