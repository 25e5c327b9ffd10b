// Fitting the model into the work zone: one scan for the extents, one pass that
// scales every vertex in place, then the whole-number extents in grid cells.
#include "model/FitZone.h"

#include <cmath>

#include "model/Resolution.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

// Lowest and highest vertex coordinate on each axis, in the table's units.
// Single precision: the differences below are taken between these values.
struct VertexBounds {
  float low[4];
  float high[4];
};

VertexBounds ScanVertexBounds(const Workspace& ws) {
  VertexBounds bounds{};
  for (int coord = kX; coord <= kZ; ++coord) {
    bounds.low[coord] = bounds.high[coord] = ws.Facets(1, kFirstVertexRow, coord);
  }
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        float value = ws.Facets(facet, row, coord);
        if (value > bounds.high[coord]) bounds.high[coord] = value;
        if (value < bounds.low[coord]) bounds.low[coord] = value;
      }
    }
  }
  return bounds;
}

// The largest extent, compared X, Y, Z in turn; each extent is a single-precision
// difference.
float LargestExtent(const VertexBounds& bounds) {
  float span = bounds.high[kX] - bounds.low[kX];
  for (int coord = kY; coord <= kZ; ++coord) {
    float extent = bounds.high[coord] - bounds.low[coord];
    if (span < extent) span = extent;
  }
  return span;
}

// R x ((value - low) / span): difference and quotient in single precision, the
// product with the work-zone size in double. These roundings decide which layer
// plane and cell border a vertex lands on.
double ScaledCoordinate(float value, float low, float span, double resolution) {
  float fraction = (value - low) / span;
  return resolution * static_cast<double>(fraction);
}

void ScaleVertices(Workspace& ws, const VertexBounds& bounds, float span, const double (&resolution)[4]) {
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        float& value = ws.Facets(facet, row, coord);
        value = static_cast<float>(ScaledCoordinate(value, bounds.low[coord], span, resolution[coord]));
      }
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
  const double resolution[4] = {0, ResolutionValue(ws.ResX), ResolutionValue(ws.ResY),
                                ResolutionValue(ws.ResZ)};
  ws.MinX = ws.MinY = ws.MinZ = 0;

  // An empty table fills the whole zone: each maximum is R rounded down.
  if (ws.FacetCount == 0) {
    ws.Span = 0;
    ws.MaxX = std::floor(resolution[kX]);
    ws.MaxY = std::floor(resolution[kY]);
    ws.MaxZ = std::floor(resolution[kZ]);
    return;
  }

  // The true lowest and highest vertex of each axis, so that a model lying wholly
  // below 0 or far from the origin still fills the zone from the origin.
  VertexBounds bounds = ScanVertexBounds(ws);
  float span = LargestExtent(bounds);
  ws.Span = span;
  if (span == 0) {
    MoveToOrigin(ws);
    return;
  }

  ScaleVertices(ws, bounds, span, resolution);
  double* maxima[4] = {nullptr, &ws.MaxX, &ws.MaxY, &ws.MaxZ};
  for (int coord = kX; coord <= kZ; ++coord) {
    *maxima[coord] =
        std::floor(ScaledCoordinate(bounds.high[coord], bounds.low[coord], span, resolution[coord]));
  }
}

}  // namespace stlprep
