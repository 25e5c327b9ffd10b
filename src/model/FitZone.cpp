// Fitting the model into the work zone: one scan for the extents, one pass that
// scales every vertex in place, both on every core, then the whole-number
// extents in grid cells.
#include "model/FitZone.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "model/Resolution.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

// The vertex coordinates of facets 1..FacetCount lie side by side (X, Y, Z of
// each vertex in turn). Both passes take them eight vertices at a time,
// twenty-four values with the same axis in every third slot, so that the
// compiler can work on whole vectors (eight rather than four: the scan's bounds
// carry from group to group, so fewer, larger groups wait on them less often);
// the last vertices, fewer than eight, go one by one.
constexpr int kGroupVertices = 8;
constexpr int kGroupSlots = 3 * kGroupVertices;
template <typename T>
using Slots = std::array<T, kGroupSlots>;

// One axis of the fit: its lowest and highest vertex coordinate in the table's
// units (single precision: the differences below are taken between these) and
// its work-zone size R.
struct AxisFit {
  float low = 0;
  float high = 0;
  double resolution = 0;
};

// R x ((value - low) / span): difference and quotient in single precision, the
// product with the work-zone size in double. These roundings decide which layer
// plane and cell border a vertex lands on.
double ScaledCoordinate(float value, float low, double resolution, float span) {
  float fraction = (value - low) / span;
  return resolution * static_cast<double>(fraction);
}

// Bounds slot by slot over a run of coordinates.
struct SlotBounds {
  Slots<float> low;
  Slots<float> high;
};

// Takes `count` coordinates from `values` into slots 0..count-1. Left for the
// compiler to vectorise, four slots at a time: unrolled first, it is not. Each
// choice has the operand order of the processor's vector minimum and maximum
// (the first operand when the comparison holds, else the second).
template <int count>
void Include(SlotBounds& bounds, const float* values) {
  for (int slot = 0; slot < count; ++slot) {
    bounds.high[slot] = values[slot] > bounds.high[slot] ? values[slot] : bounds.high[slot];
    bounds.low[slot] = values[slot] < bounds.low[slot] ? values[slot] : bounds.low[slot];
  }
}

// Groups of vertices a task takes at a time; both passes run on every core.
constexpr int kGroupsPerTask = 4096;

// The bounds of two runs, the right one after the left, slot by slot: a value
// of the right replaces the left's only when strictly beyond it, as in one scan
// of both runs, so that which of two equal values (0 and -0) stands does not
// depend on how the table was split.
SlotBounds Join(SlotBounds left, const SlotBounds& right) {
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    left.high[slot] = right.high[slot] > left.high[slot] ? right.high[slot] : left.high[slot];
    left.low[slot] = right.low[slot] < left.low[slot] ? right.low[slot] : left.low[slot];
  }
  return left;
}

// The true lowest and highest vertex of each axis, starting from the first
// vertex of the table: bounds slot by slot, then over each axis's slots.
void ScanVertices(const Workspace& ws, AxisFit (&axes)[3]) {
  const float* values = ws.FacetVertices(1);
  const std::size_t vertices = 3 * static_cast<std::size_t>(ws.FacetCount);
  const std::size_t groups = vertices / kGroupVertices;
  SlotBounds first;
  for (int slot = 0; slot < kGroupSlots; ++slot) first.low[slot] = first.high[slot] = values[slot % 3];
  SlotBounds bounds = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, groups, kGroupsPerTask), first,
      [values](const tbb::blocked_range<std::size_t>& part, SlotBounds partBounds) {
        for (std::size_t group = part.begin(); group < part.end(); ++group) {
          Include<kGroupSlots>(partBounds, values + kGroupSlots * group);
        }
        return partBounds;
      },
      Join);
  for (std::size_t vertex = groups * kGroupVertices; vertex < vertices; ++vertex) {
    Include<3>(bounds, values + 3 * vertex);
  }
  for (int axis = 0; axis < 3; ++axis) {
    axes[axis].low = axes[axis].high = bounds.low[axis];
    for (int slot = axis; slot < kGroupSlots; slot += 3) {
      axes[axis].high = bounds.high[slot] > axes[axis].high ? bounds.high[slot] : axes[axis].high;
      axes[axis].low = bounds.low[slot] < axes[axis].low ? bounds.low[slot] : axes[axis].low;
    }
  }
}

// The largest extent, compared X, Y, Z in turn; each extent is a single-precision
// difference.
float LargestExtent(const AxisFit (&axes)[3]) {
  float span = axes[0].high - axes[0].low;
  if (span < axes[1].high - axes[1].low) span = axes[1].high - axes[1].low;
  if (span < axes[2].high - axes[2].low) span = axes[2].high - axes[2].low;
  return span;
}

// Each slot's lowest vertex and work-zone size.
struct SlotFit {
  Slots<float> low;
  Slots<double> resolution;
};

// Scales `count` coordinates from `values` by slots 0..count-1.
template <int count>
void Scale(const SlotFit& fit, float span, float* values) {
#pragma GCC unroll 12
  for (int slot = 0; slot < count; ++slot) {
    values[slot] =
        static_cast<float>(ScaledCoordinate(values[slot], fit.low[slot], fit.resolution[slot], span));
  }
}

void ScaleVertices(Workspace& ws, const AxisFit (&axes)[3], float span) {
  SlotFit fit;
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    fit.low[slot] = axes[slot % 3].low;
    fit.resolution[slot] = axes[slot % 3].resolution;
  }
  float* values = ws.FacetVertices(1);
  const std::size_t vertices = 3 * static_cast<std::size_t>(ws.FacetCount);
  const std::size_t groups = vertices / kGroupVertices;
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, groups, kGroupsPerTask),
                    [&fit, span, values](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t group = part.begin(); group < part.end(); ++group) {
                        Scale<kGroupSlots>(fit, span, values + kGroupSlots * group);
                      }
                    });
  for (std::size_t vertex = groups * kGroupVertices; vertex < vertices; ++vertex) {
    Scale<3>(fit, span, values + 3 * vertex);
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

double ScaledHigh(const AxisFit& axis, float span) {
  return ScaledCoordinate(axis.high, axis.low, axis.resolution, span);
}

}  // namespace

void FitZone(Workspace& ws) {
  AxisFit axes[3];
  axes[0].resolution = ResolutionValue(ws.ResX);
  axes[1].resolution = ResolutionValue(ws.ResY);
  axes[2].resolution = ResolutionValue(ws.ResZ);
  ws.MinX = ws.MinY = ws.MinZ = 0;

  // An empty table fills the whole zone: each maximum is R rounded down.
  if (ws.FacetCount == 0) {
    ws.Span = 0;
    ws.MaxX = std::floor(axes[0].resolution);
    ws.MaxY = std::floor(axes[1].resolution);
    ws.MaxZ = std::floor(axes[2].resolution);
    return;
  }

  // The true lowest and highest vertex of each axis, so that a model lying wholly
  // below 0 or far from the origin still fills the zone from the origin.
  ScanVertices(ws, axes);
  float span = LargestExtent(axes);
  ws.Span = span;
  if (span == 0) {
    MoveToOrigin(ws);
    return;
  }

  ScaleVertices(ws, axes, span);
  ws.MaxX = std::floor(ScaledHigh(axes[0], span));
  ws.MaxY = std::floor(ScaledHigh(axes[1], span));
  ws.MaxZ = std::floor(ScaledHigh(axes[2], span));
}

}  // namespace stlprep
