// Runs of points on the pixel surface: a run whose points lie closer together
// than pixels is drawn as stretches of whole pixels, found from where it
// crosses from one pixel row (or column) to the next; a sparse run point by
// point, each as PSet maps it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "preview/RasterSurface.h"

namespace stlprep {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kColourBits = 0xFFFFFF;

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

// What a run needs of the surface, read once, so that the stores do not make
// the compiler read the surface's members again.
struct RunCanvas {
  std::uint32_t* pixels;
  std::int64_t width, height;
  std::uint32_t pixel;

  void Set(std::int64_t column, std::int64_t row) const {
    if (column >= 0 && column < width && row >= 0 && row < height) pixels[row * width + column] = pixel;
  }
  // Pixels first..last (either order) of one row or one column.
  void RowStretch(std::int64_t row, std::int64_t first, std::int64_t last) const {
    if (row < 0 || row >= height) return;
    const std::int64_t from = std::max<std::int64_t>(std::min(first, last), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(first, last), width - 1);
    if (from <= to) std::fill(pixels + row * width + from, pixels + row * width + to + 1, pixel);
  }
  void ColumnStretch(std::int64_t column, std::int64_t first, std::int64_t last) const {
    if (column < 0 || column >= width) return;
    const std::int64_t from = std::max<std::int64_t>(std::min(first, last), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(first, last), height - 1);
    for (std::int64_t row = from; row <= to; ++row) pixels[row * width + column] = pixel;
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

}  // namespace

void RasterSurface::PointRuns(std::span<const PointRun> runs) {
  for (const PointRun& run : runs) {
    if (run.count <= 0) continue;
    const RunAxis across{run.x, run.stepX, map_.left, map_.columnsPerUnit};
    const RunAxis down{run.y, run.stepY, map_.top, map_.rowsPerUnit};
    const std::int64_t last = run.count - 1;
    const bool near = IsNear(run.x + last * static_cast<double>(run.stepX)) &&
                      IsNear(run.y + last * static_cast<double>(run.stepY)) && IsNear(run.x) &&
                      IsNear(run.y) && IsNear(across.At(0)) && IsNear(across.At(last)) &&
                      IsNear(down.At(0)) && IsNear(down.At(last));
    if (!near) {
      DrawingSurface::PointRuns({&run, 1});
      continue;
    }
    const RunCanvas canvas{pixels_.data(), width_, height_, kOpaque | (run.colour & kColourBits)};
    const bool dense = std::fabs(across.PixelsPerPoint()) <= kDenseStep &&
                       std::fabs(down.PixelsPerPoint()) <= kDenseStep &&
                       across.RoundsFinerThanAStep(run.count) && down.RoundsFinerThanAStep(run.count);
    if (dense) {
      DrawDenseRun(canvas, across, down, run.count);
    } else {
      for (std::int64_t k = 0; k < run.count; ++k) canvas.Set(across.CellAt(k), down.CellAt(k));
    }
  }
}

}  // namespace stlprep
