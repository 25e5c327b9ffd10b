// Runs of points on the pixel image: lattice runs from the tables, others
// mapped point by point, dense ones in stretches of whole pixels.
#include "preview/PointRunRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "preview/PixelFill.h"

namespace stlprep {
namespace {

// Runs whose ends lie this near the origin, in user units and in pixels, are
// walked with whole-number pixel cells; anything else goes point by point.
constexpr double kNear = 1 << 30;

// A run is dense along an axis when one point moves at most this many pixels
// along it; then, with the points' own rounding no coarser than a step,
// neighbouring points never skip a pixel between them.
constexpr double kDenseStep = 0.25;

bool IsNear(double v) { return v >= -kNear && v <= kNear; }

// Rounded down, for values within kNear: no library call per point.
std::int64_t FloorToCell(double v) {
  const auto truncated = static_cast<std::int64_t>(v);
  return truncated - (static_cast<double>(truncated) > v ? 1 : 0);
}

// One axis of a run: point k at start + k * step in user units, rounded to
// single precision, mapped to a pixel coordinate as PixelMap does it.
struct RunAxis {
  float start, step;
  double origin, perUnit;

  double At(std::int64_t k) const {
    const float user = static_cast<float>(start + static_cast<double>(k) * static_cast<double>(step));
    return (static_cast<double>(user) - origin) * perUnit;
  }
  std::int64_t CellAt(std::int64_t k) const { return FloorToCell(At(k)); }
  double PixelsPerPoint() const { return static_cast<double>(step) * perUnit; }

  // The first point after k (which lies in `cell`) in another cell, or count.
  // The points move one way only, so those in one cell are consecutive: a
  // guess from the step, checked, and searched for by galloping and halving
  // only when it is off.
  std::int64_t NextCellStart(std::int64_t k, std::int64_t cell, std::int64_t count) const {
    auto elsewhere = [&](std::int64_t j) { return j >= count || CellAt(j) != cell; };
    std::int64_t on = k;
    std::int64_t off = std::min(count, k + StepsGuess(At(k), cell));
    while (!elsewhere(off)) {
      const std::int64_t stride = off - on;
      on = off;
      off = std::min(count, off + 2 * stride);
    }
    if (off - 1 == on || !elsewhere(off - 1)) return off;
    for (off = off - 1; off - on > 1;) {
      const std::int64_t middle = on + (off - on) / 2;
      (elsewhere(middle) ? off : on) = middle;
    }
    return off;
  }

  // Points from one at pixel coordinate `at`, in `cell`, to the first
  // beyond the cell, as the step alone tells it; at least one.
  std::int64_t StepsGuess(double at, std::int64_t cell) const {
    const double perPoint = PixelsPerPoint();
    double steps = std::numeric_limits<double>::infinity();
    if (perPoint > 0) steps = (static_cast<double>(cell) + 1 - at) / perPoint;
    if (perPoint < 0) steps = (at - static_cast<double>(cell)) / -perPoint;
    steps = std::clamp(steps, 1.0, kNear);
    // Up to the next whole step for a rising axis, just past it for a falling one.
    const std::int64_t whole = FloorToCell(steps);
    if (perPoint > 0) return whole + (static_cast<double>(whole) < steps ? 1 : 0);
    return whole + 1;
  }

  // Whether neighbouring points' single-precision values lie at most two
  // steps apart: the axis stays put, or the float spacing near the run's
  // largest value is no coarser than a step.
  bool RoundsFinerThanAStep(std::int64_t count) const {
    if (step == 0) return true;
    const double largest = std::max(std::fabs(static_cast<double>(start)),
                                    std::fabs(start + (count - 1) * static_cast<double>(step)));
    const float top = static_cast<float>(largest);
    return std::nextafter(top, std::numeric_limits<float>::infinity()) - top <= std::fabs(step);
  }
};

// The latest stretch written in a pixel row during one call: pixels
// from..to all hold `pixel` (nothing is known when from > to). Rows of a
// layer's cells land on the same pixel rows again and again; a stretch that
// lies within the latest one in its row, in the same colour, changes nothing.
struct RowWrite {
  std::int64_t from = 1, to = 0;
  std::uint32_t pixel = 0;
};

// What a run needs of the image, read once, so that the stores do not make
// the compiler read the image's members again.
struct RunCanvas {
  std::uint32_t* pixels;
  std::int64_t width, height;
  std::uint32_t pixel;
  RowWrite* rowWrites;  // one per pixel row

  // A point on its own, leaving the rows' latest stretches as they were:
  // Forget them for the rows such points went to.
  void Set(std::int64_t column, std::int64_t row) const {
    if (column >= 0 && column < width && row >= 0 && row < height) pixels[row * width + column] = pixel;
  }
  void Forget(std::int64_t firstRow, std::int64_t lastRow) const {
    const std::int64_t from = std::max<std::int64_t>(std::min(firstRow, lastRow), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(firstRow, lastRow), height - 1);
    for (std::int64_t row = from; row <= to; ++row) rowWrites[row] = {};
  }
  // Pixels first..last (either order) of one row or one column.
  void RowStretch(std::int64_t row, std::int64_t first, std::int64_t last) const {
    if (row < 0 || row >= height) return;
    const std::int64_t from = std::max<std::int64_t>(std::min(first, last), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(first, last), width - 1);
    if (from <= to) Paint(row, from, to);
  }
  void ColumnStretch(std::int64_t column, std::int64_t first, std::int64_t last) const {
    if (column < 0 || column >= width) return;
    const std::int64_t from = std::max<std::int64_t>(std::min(first, last), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(first, last), height - 1);
    for (std::int64_t row = from; row <= to; ++row) Paint(row, column, column);
  }

 private:
  // Pixels from..to of a row, within the image; only those the row's latest
  // stretch does not already hold in this colour are stored.
  void Paint(std::int64_t row, std::int64_t from, std::int64_t to) const {
    RowWrite& latest = rowWrites[row];
    std::uint32_t* const line = pixels + row * width;
    const bool joins =
        latest.pixel == pixel && latest.from <= latest.to && from <= latest.to + 1 && to >= latest.from - 1;
    if (!joins) {
      std::fill(line + from, line + to + 1, pixel);
      latest = {from, to, pixel};
      return;
    }
    if (from < latest.from) std::fill(line + from, line + latest.from, pixel);
    if (to > latest.to) std::fill(line + latest.to + 1, line + to + 1, pixel);
    latest.from = std::min(latest.from, from);
    latest.to = std::max(latest.to, to);
  }
};

// Along the axis that changes pixels less often, cell by cell: within a
// stretch that axis keeps one pixel and the other runs through every pixel
// from the stretch's first point to its last, since a point moves less than
// a pixel from its neighbour. Each stretch's end is guessed from the run's
// first point and the step, not from the stretch before, so that the checks
// of successive stretches do not wait on each other; a wrong guess is
// searched for from the stretch's start.
void DrawDenseRun(const RunCanvas& canvas, const RunAxis& across, const RunAxis& down, std::int64_t count) {
  const bool byRows = std::fabs(down.PixelsPerPoint()) <= std::fabs(across.PixelsPerPoint());
  const RunAxis& slow = byRows ? down : across;
  const RunAxis& fast = byRows ? across : down;
  const double firstAt = slow.At(0);
  const std::int64_t lastCell = slow.CellAt(count - 1);
  const double perPoint = slow.PixelsPerPoint();
  const std::int64_t direction = lastCell > FloorToCell(firstAt) ? 1 : -1;
  std::int64_t start = 0;
  for (std::int64_t cell = FloorToCell(firstAt); start < count; cell += direction) {
    std::int64_t end = count;
    if (cell != lastCell) {
      // Rising, the first point at or past cell + 1; falling, the first below cell.
      const double edge = static_cast<double>(direction > 0 ? cell + 1 : cell);
      const double steps = std::clamp((edge - firstAt) / perPoint, 0.0, static_cast<double>(count));
      const std::int64_t whole = FloorToCell(steps);
      end = direction > 0 ? whole + (static_cast<double>(whole) < steps ? 1 : 0) : whole + 1;
      const bool guessHolds =
          end > start && end < count && slow.CellAt(end - 1) == cell && slow.CellAt(end) != cell;
      if (!guessHolds) end = slow.NextCellStart(start, cell, count);
    }
    const std::int64_t first = fast.CellAt(start), last = fast.CellAt(end - 1);
    if (byRows) {
      canvas.RowStretch(cell, first, last);
    } else {
      canvas.ColumnStretch(cell, first, last);
    }
    start = end;
  }
}

// One axis of a run as the lattice walk reads it: a cell that stays, or the
// table's cells from the run's first point on, read in the run's direction.
// A plain pointer, so that storing a pixel does not make the compiler fetch
// the table's address again.
struct LatticeWalk {
  const std::int32_t* cell;  // none when the axis stays put
  std::int32_t steadyCell;
  std::ptrdiff_t direction;
  LatticeRun placed;

  std::int32_t CellAt(std::int64_t k) const { return cell ? cell[direction * k] : steadyCell; }
};

std::optional<LatticeWalk> WalkOf(PointLattice& table, const RunAxis& axis, std::int64_t count, int pixels) {
  if (axis.step == 0) return LatticeWalk{nullptr, CellOrEdge(axis.At(0), pixels), 1, {}};
  const std::optional<LatticeRun> placed =
      PlaceOnLattice(table, axis.start, axis.step, count, axis.origin, axis.perUnit, pixels);
  if (!placed) return std::nullopt;
  return LatticeWalk{placed->cells, 0, placed->direction, *placed};
}

// A dense run cell by cell along its slow axis, as DrawDenseRun does, each
// stretch's end read from the table: where the run's points leave the
// cell, which does not depend on the stretch before.
void DrawDenseLatticeRun(const RunCanvas& canvas, const PointLattice& slowTable, const LatticeWalk& slow,
                         const LatticeWalk& fast, std::int64_t count, bool byRows) {
  const std::int32_t firstCell = slow.CellAt(0), lastCell = slow.CellAt(count - 1);
  const std::int32_t cellStep = lastCell >= firstCell ? 1 : -1;
  std::int64_t start = 0;
  for (std::int32_t cell = firstCell;; cell += cellStep) {
    const std::int64_t end = cell == lastCell ? count : PointAfterCell(slowTable, slow.placed, cell);
    if (byRows) {
      canvas.RowStretch(cell, fast.CellAt(start), fast.CellAt(end - 1));
    } else {
      canvas.ColumnStretch(cell, fast.CellAt(start), fast.CellAt(end - 1));
    }
    if (cell == lastCell) return;
    start = end;
  }
}

// Kept apart from the stretch walks, so that its loop holds the image and
// the tables in registers.
[[gnu::noinline]] void SetEachPoint(const RunCanvas& canvas, const LatticeWalk& across,
                                    const LatticeWalk& down, std::int64_t count) {
  const RunCanvas local = canvas;
  const LatticeWalk x = across, y = down;
  for (std::int64_t k = 0; k < count; ++k) local.Set(x.CellAt(k), y.CellAt(k));
  local.Forget(y.CellAt(0), y.CellAt(count - 1));
}

// A run on a lattice along both axes (or staying put along one): a dense run
// stretch by stretch, a sparse one, whose points lie at least half a pixel
// apart along one axis and so share pixels with few neighbours, point by
// point.
void DrawLatticeRun(const RunCanvas& canvas, const RunAxis& across, const RunAxis& down,
                    const PointLattice& columns, const PointLattice& rows, const LatticeWalk& acrossWalk,
                    const LatticeWalk& downWalk, std::int64_t count) {
  const double acrossMove = std::fabs(across.PixelsPerPoint()), downMove = std::fabs(down.PixelsPerPoint());
  const bool byRows = downMove <= acrossMove;
  if (std::max(acrossMove, downMove) > 0.5) {
    SetEachPoint(canvas, acrossWalk, downWalk, count);
  } else if (byRows && downWalk.cell == nullptr) {
    canvas.RowStretch(downWalk.steadyCell, acrossWalk.CellAt(0), acrossWalk.CellAt(count - 1));
  } else if (!byRows && acrossWalk.cell == nullptr) {
    canvas.ColumnStretch(acrossWalk.steadyCell, downWalk.CellAt(0), downWalk.CellAt(count - 1));
  } else if (byRows) {
    DrawDenseLatticeRun(canvas, rows, downWalk, acrossWalk, count, true);
  } else {
    DrawDenseLatticeRun(canvas, columns, acrossWalk, downWalk, count, false);
  }
}

// Plotted one by one, as the drawing interface places them: a run too far
// out for whole-number cells.
void PlotEachPoint(PixelImage& image, const PointRun& run) {
  for (int k = 0; k < run.count; ++k) image.Plot(PointOfRun(run, k), run.colour);
}

}  // namespace

void DrawPointRuns(PixelImage& image, PointLattice& columns, PointLattice& rows,
                   std::span<const PointRun> runs) {
  std::uint32_t* const pixels = image.DrawAnywhere();
  const int width = image.Width(), height = image.Height();
  const PixelMap& map = image.Mapping();
  std::vector<RowWrite> rowWrites(static_cast<std::size_t>(height));
  for (const PointRun& run : runs) {
    if (run.count <= 0) continue;
    const RunAxis across{run.x, run.stepX, map.left, map.columnsPerUnit};
    const RunAxis down{run.y, run.stepY, map.top, map.rowsPerUnit};
    const RunCanvas canvas{pixels, width, height, PixelOf(run.colour), rowWrites.data()};
    // On a lattice every cell comes from a table that stays within bounds,
    // whatever the points' size.
    const std::optional<LatticeWalk> latticeAcross = WalkOf(columns, across, run.count, width);
    const std::optional<LatticeWalk> latticeDown =
        latticeAcross ? WalkOf(rows, down, run.count, height) : std::nullopt;
    if (latticeAcross && latticeDown) {
      DrawLatticeRun(canvas, across, down, columns, rows, *latticeAcross, *latticeDown, run.count);
      continue;
    }
    const std::int64_t last = run.count - 1;
    const bool near = IsNear(run.x + last * static_cast<double>(run.stepX)) &&
                      IsNear(run.y + last * static_cast<double>(run.stepY)) && IsNear(run.x) &&
                      IsNear(run.y) && IsNear(across.At(0)) && IsNear(across.At(last)) &&
                      IsNear(down.At(0)) && IsNear(down.At(last));
    if (!near) {
      PlotEachPoint(image, run);
      canvas.Forget(0, height - 1);
      continue;
    }
    const bool dense = std::fabs(across.PixelsPerPoint()) <= kDenseStep &&
                       std::fabs(down.PixelsPerPoint()) <= kDenseStep &&
                       across.RoundsFinerThanAStep(run.count) && down.RoundsFinerThanAStep(run.count);
    if (dense) {
      DrawDenseRun(canvas, across, down, run.count);
    } else {
      for (std::int64_t k = 0; k < run.count; ++k) canvas.Set(across.CellAt(k), down.CellAt(k));
      canvas.Forget(down.CellAt(0), down.CellAt(run.count - 1));
    }
  }
}

}  // namespace stlprep
