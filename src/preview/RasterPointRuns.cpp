// Runs of points on the pixel surface: each run walked from pixel to pixel,
// every stretch of points that lands on one pixel set once.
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

// A run whose points all lie this near the origin in user units and whose
// pixel coordinates stay this near zero can be walked with whole-number pixel
// cells; anything else goes point by point.
constexpr double kNearUser = 1 << 30;
constexpr double kNearPixels = 1 << 30;

// Where point k of a run lands, in pixel coordinates before rounding down:
// the same steps PSet takes for the same point.
struct RunMap {
  const PointRun& run;
  const PixelMap& map;

  double Column(std::int64_t k) const {
    const float x = static_cast<float>(run.x + static_cast<double>(k) * static_cast<double>(run.stepX));
    return map.Column(x);
  }
  double Row(std::int64_t k) const {
    const float y = static_cast<float>(run.y + static_cast<double>(k) * static_cast<double>(run.stepY));
    return map.Row(y);
  }
};

struct PixelCell {
  std::int64_t column, row;
  bool operator==(const PixelCell&) const = default;
};

struct Walk {
  RunMap where;
  std::int64_t count;
  double columnsPerPoint, rowsPerPoint;  // how far one step moves, near enough for a first guess

  PixelCell CellOf(std::int64_t k) const {
    return {static_cast<std::int64_t>(std::floor(where.Column(k))),
            static_cast<std::int64_t>(std::floor(where.Row(k)))};
  }

  // Points move monotonically along each axis, so the points that land on a
  // pixel are consecutive: the first point after k on another pixel (count
  // when there is none) is found from a guess by the step sizes, checked,
  // and only when the guess is off searched for by galloping and halving.
  std::int64_t NextPixelStart(std::int64_t k, PixelCell cell) const {
    auto elsewhere = [&](std::int64_t j) { return j >= count || CellOf(j) != cell; };
    std::int64_t on = k;
    std::int64_t off = std::min(count, k + StepsGuess(k, cell));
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

  // Steps from point k until the next pixel edge on either axis, at least one.
  std::int64_t StepsGuess(std::int64_t k, PixelCell cell) const {
    double steps = static_cast<double>(count);
    steps = std::min(steps, StepsToEdge(where.Column(k), static_cast<double>(cell.column), columnsPerPoint));
    steps = std::min(steps, StepsToEdge(where.Row(k), static_cast<double>(cell.row), rowsPerPoint));
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(steps));
  }

  static double StepsToEdge(double at, double cellStart, double perPoint) {
    if (perPoint > 0) return std::ceil((cellStart + 1 - at) / perPoint);
    if (perPoint < 0) return std::floor((at - cellStart) / -perPoint) + 1;
    return std::numeric_limits<double>::infinity();
  }
};

bool IsNear(double v, double limit) { return v >= -limit && v <= limit; }

}  // namespace

void RasterSurface::PointRuns(std::span<const PointRun> runs) {
  for (const PointRun& run : runs) {
    if (run.count <= 0) continue;
    const RunMap where{run, map_};
    const std::int64_t last = run.count - 1;
    const bool near = IsNear(run.x, kNearUser) && IsNear(run.y, kNearUser) &&
                      IsNear(run.x + last * static_cast<double>(run.stepX), kNearUser) &&
                      IsNear(run.y + last * static_cast<double>(run.stepY), kNearUser) &&
                      IsNear(where.Column(0), kNearPixels) && IsNear(where.Row(0), kNearPixels) &&
                      IsNear(where.Column(last), kNearPixels) && IsNear(where.Row(last), kNearPixels);
    if (!near) {
      DrawingSurface::PointRuns({&run, 1});
      continue;
    }
    const Walk walk{where, run.count, run.stepX * map_.columnsPerUnit, run.stepY * map_.rowsPerUnit};
    const std::uint32_t pixel = kOpaque | (run.colour & kColourBits);
    for (std::int64_t k = 0; k < run.count;) {
      const PixelCell cell = walk.CellOf(k);
      if (cell.column >= 0 && cell.column < width_ && cell.row >= 0 && cell.row < height_) {
        pixels_[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(cell.column)] = pixel;
      }
      k = walk.NextPixelStart(k, cell);
    }
  }
}

}  // namespace stlprep
