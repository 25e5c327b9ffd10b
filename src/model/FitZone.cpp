// Fitting the model into the work zone: one scan for the extents, one pass that
// scales every vertex in place, both on every core, then the whole-number
// extents in grid cells, fitted to R cells or at a machine's true size.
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
// units (single precision: the differences below are taken between these), the
// millimetres a table unit stands for, its work-zone size R and how far the
// model is lifted along it (half a layer along Z at true size, else none:
// -0, the one number whose sum with every value, -0 too, is that value).
struct AxisFit {
  float low = 0;
  float high = 0;
  double cellMm = 1;
  double resolution = 0;
  double lift = -0.0;
};

// R x ((value - low) / span) + lift: difference and quotient in single
// precision, the product with the work-zone size and the lift in double. These
// roundings decide which layer plane and cell border a vertex lands on.
double ScaledCoordinate(float value, float low, double resolution, float span, double lift) {
  float fraction = (value - low) / span;
  return resolution * static_cast<double>(fraction) + lift;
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

// An axis's extent: a single-precision difference in table units.
float ExtentOf(const AxisFit& axis) { return axis.high - axis.low; }
double RealExtentOf(const AxisFit& axis) { return static_cast<double>(ExtentOf(axis)) * axis.cellMm; }

// The axis of the largest extent in millimetres, compared X, Y, Z in turn. A
// table whose units are alike on all axes (every load, every fit to R cells)
// compares the single-precision extents themselves: multiplying by one size
// keeps their order and their ties.
int LargestAxis(const AxisFit (&axes)[3]) {
  int largest = 0;
  if (RealExtentOf(axes[largest]) < RealExtentOf(axes[1])) largest = 1;
  if (RealExtentOf(axes[largest]) < RealExtentOf(axes[2])) largest = 2;
  return largest;
}

// Each slot's lowest vertex, work-zone size and lift.
struct SlotFit {
  Slots<float> low;
  Slots<double> resolution;
  Slots<double> lift;
};

// Scales `count` coordinates from `values` by slots 0..count-1.
template <int count>
void Scale(const SlotFit& fit, float span, float* values) {
#pragma GCC unroll 12
  for (int slot = 0; slot < count; ++slot) {
    values[slot] = static_cast<float>(
        ScaledCoordinate(values[slot], fit.low[slot], fit.resolution[slot], span, fit.lift[slot]));
  }
}

void ScaleVertices(Workspace& ws, const AxisFit (&axes)[3], float span) {
  SlotFit fit;
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    fit.low[slot] = axes[slot % 3].low;
    fit.resolution[slot] = axes[slot % 3].resolution;
    fit.lift[slot] = axes[slot % 3].lift;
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
  return ScaledCoordinate(axis.high, axis.low, axis.resolution, span, axis.lift);
}

// Fitted to R cells: the largest extent in millimetres becomes R cells and
// every axis's cell is as large. R_a = R x (its unit / the largest axis's
// unit), which is R itself when the units are alike.
void FitToResolution(Workspace& ws, AxisFit (&axes)[3], int largest) {
  const std::string* sizes[3] = {&ws.ResX, &ws.ResY, &ws.ResZ};
  for (int axis = 0; axis < 3; ++axis) {
    axes[axis].resolution = ResolutionValue(*sizes[axis]) * (axes[axis].cellMm / axes[largest].cellMm);
  }
}

// Fitted at true size: R_a = span x (its unit / its cell), so that a cell is a
// display pixel along X and Y and a layer height along Z; the sizes are kept
// as the work-zone texts, and the model stands half a layer up.
void FitToMachine(Workspace& ws, AxisFit (&axes)[3], float span) {
  const MachineProfile& machine = *ws.Machine;
  const double cells[3] = {machine.pixelX, machine.pixelY, machine.layerHeight};
  std::string* sizes[3] = {&ws.ResX, &ws.ResY, &ws.ResZ};
  for (int axis = 0; axis < 3; ++axis) {
    axes[axis].resolution = static_cast<double>(span) * (axes[axis].cellMm / cells[axis]);
    *sizes[axis] = ResolutionText(axes[axis].resolution);
  }
  axes[2].lift = 0.5;
}

// Fitted to R cells an extent is R x q rounded down. At true size it is the
// last whole number below the (lifted) top: along X and Y the last pixel that
// begins inside the model, along Z the last layer whose middle lies inside it.
double ExtentCells(const Workspace& ws, const AxisFit& axis, float span) {
  const double high = ScaledHigh(axis, span);
  if (!ws.Machine) return std::floor(high);
  return std::fmax(0, std::ceil(high) - 1);
}

// What one unit of the table stands for after the fit: the machine's pixel
// and layer, or one cell size on every axis, the largest extent's
// millimetres over its R.
void KeepCellSizes(Workspace& ws, const AxisFit& largest, float span) {
  if (ws.Machine) {
    ws.CellMmX = ws.Machine->pixelX;
    ws.CellMmY = ws.Machine->pixelY;
    ws.CellMmZ = ws.Machine->layerHeight;
    return;
  }
  ws.CellMmX = ws.CellMmY = ws.CellMmZ = largest.cellMm * (static_cast<double>(span) / largest.resolution);
}

}  // namespace

void FitZone(Workspace& ws) {
  AxisFit axes[3];
  axes[0].cellMm = ws.CellMmX;
  axes[1].cellMm = ws.CellMmY;
  axes[2].cellMm = ws.CellMmZ;
  ws.MinX = ws.MinY = ws.MinZ = 0;

  // An empty table fills the whole zone fitted to R cells (each maximum is R
  // rounded down), and has nothing to build at true size.
  if (ws.FacetCount == 0) {
    ws.Span = 0;
    ws.SizeMmX = ws.SizeMmY = ws.SizeMmZ = 0;
    const bool fill = !ws.Machine;
    ws.MaxX = fill ? std::floor(ResolutionValue(ws.ResX)) : 0;
    ws.MaxY = fill ? std::floor(ResolutionValue(ws.ResY)) : 0;
    ws.MaxZ = fill ? std::floor(ResolutionValue(ws.ResZ)) : 0;
    return;
  }

  // The true lowest and highest vertex of each axis, so that a model lying wholly
  // below 0 or far from the origin still fills the zone from the origin.
  ScanVertices(ws, axes);
  ws.SizeMmX = RealExtentOf(axes[0]);
  ws.SizeMmY = RealExtentOf(axes[1]);
  ws.SizeMmZ = RealExtentOf(axes[2]);
  const int largest = LargestAxis(axes);
  const float span = ExtentOf(axes[largest]);
  ws.Span = span;
  if (span == 0) {
    MoveToOrigin(ws);
    return;
  }

  if (ws.Machine) {
    FitToMachine(ws, axes, span);
  } else {
    FitToResolution(ws, axes, largest);
  }
  ScaleVertices(ws, axes, span);
  ws.MaxX = ExtentCells(ws, axes[0], span);
  ws.MaxY = ExtentCells(ws, axes[1], span);
  ws.MaxZ = ExtentCells(ws, axes[2], span);
  KeepCellSizes(ws, axes[largest], span);
}

}  // namespace stlprep
