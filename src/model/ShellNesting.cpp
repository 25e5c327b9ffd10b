// The ray test of shell nesting: the rays' starting points bucketed in a grid
// over the (y, z) plane, each facet of a closed shell tested against the
// points over its shadow, side by side on every core.
#include "model/ShellNesting.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>

namespace stlprep {
namespace {

constexpr int kMostGridSide = 1024;
constexpr std::size_t kFacetsPerTask = 4096;

struct Point {
  double x, y, z;
};

Point CornerPoint(const float* corner) { return {corner[0], corner[1], corner[2]}; }

// Whether the edge a-b crosses the line z = pz on the +Y side of py, the ends
// taken half open in z: the crossing test of a point in a polygon, applied to
// the facet's shadow in the (y, z) plane. The ends are put in one fixed order
// first, so that every facet sharing the edge gets the same answer.
bool EdgeCrossesBeside(Point a, Point b, double py, double pz) {
  if (std::tie(b.z, b.y, b.x) < std::tie(a.z, a.y, a.x)) std::swap(a, b);
  if ((a.z > pz) == (b.z > pz)) return false;
  return py < a.y + (b.y - a.y) * (pz - a.z) / (b.z - a.z);
}

// Whether the ray from p towards +X passes through the facet: p's shadow lies
// in the facet's, and the facet's plane lies beyond p there. A facet edge-on
// to the ray is passed by.
bool RayPasses(const float* facet, const Point& p) {
  const Point v0 = CornerPoint(facet), v1 = CornerPoint(facet + 3), v2 = CornerPoint(facet + 6);
  const int crossings = int{EdgeCrossesBeside(v0, v1, p.y, p.z)} + int{EdgeCrossesBeside(v1, v2, p.y, p.z)} +
                        int{EdgeCrossesBeside(v2, v0, p.y, p.z)};
  if (crossings % 2 == 0) return false;
  const Point u{v1.x - v0.x, v1.y - v0.y, v1.z - v0.z}, w{v2.x - v0.x, v2.y - v0.y, v2.z - v0.z};
  const double nx = u.y * w.z - u.z * w.y, ny = u.z * w.x - u.x * w.z, nz = u.x * w.y - u.y * w.x;
  if (nx == 0) return false;
  return v0.x - (ny * (p.y - v0.y) + nz * (p.z - v0.z)) / nx > p.x;
}

// One axis of the grid: positions low..high in `side` cells, anything beyond
// in the first or last.
struct GridAxis {
  double low, high, scale;
  int side;
  int CellOf(double v) const {
    const double t = (v - low) * scale;
    if (!(t > 0)) return 0;
    return t >= side ? side - 1 : static_cast<int>(t);
  }
};

GridAxis AxisOver(double low, double high, int side) {
  return {low, high, high > low ? side / (high - low) : 0.0, side};
}

// The asked shells' starting points, each cell's together.
class StartGrid {
 public:
  StartGrid(const ShellLayout& layout, std::span<const std::uint8_t> asked) {
    for (std::size_t s = 0; s < asked.size(); ++s) {
      if (!asked[s]) continue;
      shells_.push_back(static_cast<std::int32_t>(s));
      starts_.push_back(CornerPoint(layout.corners + 9 * static_cast<std::size_t>(layout.firstFacet[s])));
    }
    auto [lowY, highY] = std::minmax_element(starts_.begin(), starts_.end(), ByY);
    auto [lowZ, highZ] = std::minmax_element(starts_.begin(), starts_.end(), ByZ);
    const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(starts_.size())))),
                                1, kMostGridSide);
    y_ = AxisOver(lowY->y, highY->y, side);
    z_ = AxisOver(lowZ->z, highZ->z, side);
    Bucket(side);
  }

  // f(shell, start) for each start in a cell over y low..high, z low..high.
  template <class F>
  void ForEachStartOver(double lowY, double highY, double lowZ, double highZ, F f) const {
    if (highY < y_.low || lowY > y_.high || highZ < z_.low || lowZ > z_.high) return;
    for (int row = z_.CellOf(lowZ); row <= z_.CellOf(highZ); ++row) {
      for (int column = y_.CellOf(lowY); column <= y_.CellOf(highY); ++column) {
        const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(y_.side) +
                                 static_cast<std::size_t>(column);
        for (std::int32_t i = cellStarts_[cell]; i < cellStarts_[cell + 1]; ++i) {
          const auto at = static_cast<std::size_t>(order_[static_cast<std::size_t>(i)]);
          f(shells_[at], starts_[at]);
        }
      }
    }
  }

 private:
  static bool ByY(const Point& a, const Point& b) { return a.y < b.y; }
  static bool ByZ(const Point& a, const Point& b) { return a.z < b.z; }

  std::size_t CellOf(const Point& p) const {
    return static_cast<std::size_t>(z_.CellOf(p.z)) * static_cast<std::size_t>(y_.side) +
           static_cast<std::size_t>(y_.CellOf(p.y));
  }

  void Bucket(int side) {
    const std::size_t cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    cellStarts_.assign(cells + 1, 0);
    for (const Point& p : starts_) ++cellStarts_[CellOf(p) + 1];
    for (std::size_t cell = 0; cell < cells; ++cell) cellStarts_[cell + 1] += cellStarts_[cell];
    std::vector<std::int32_t> next(cellStarts_.begin(), cellStarts_.end() - 1);
    order_.resize(starts_.size());
    for (std::size_t i = 0; i < starts_.size(); ++i) {
      order_[static_cast<std::size_t>(next[CellOf(starts_[i])]++)] = static_cast<std::int32_t>(i);
    }
  }

  std::vector<std::int32_t> shells_;
  std::vector<Point> starts_;
  GridAxis y_{}, z_{};
  std::vector<std::int32_t> cellStarts_;  // cell c's starts are order_[cellStarts_[c]..cellStarts_[c + 1])
  std::vector<std::int32_t> order_;
};

}  // namespace

std::vector<std::uint8_t> InsideOddlyMany(const ShellLayout& layout, std::span<const std::uint8_t> asked) {
  std::vector<std::uint8_t> odd(asked.size(), 0);
  if (std::none_of(asked.begin(), asked.end(), [](std::uint8_t a) { return a != 0; })) return odd;
  const StartGrid grid(layout, asked);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, layout.shellOfFacet.size(), kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t f = part.begin(); f < part.end(); ++f) {
                        const std::int32_t shell = layout.shellOfFacet[f];
                        if (!layout.closed[static_cast<std::size_t>(shell)]) continue;
                        const float* facet = layout.corners + 9 * f;
                        const auto [lowY, highY] = std::minmax({facet[1], facet[4], facet[7]});
                        const auto [lowZ, highZ] = std::minmax({facet[2], facet[5], facet[8]});
                        grid.ForEachStartOver(lowY, highY, lowZ, highZ, [&](std::int32_t s, const Point& p) {
                          if (s == shell || !RayPasses(facet, p)) return;
                          std::atomic_ref<std::uint8_t>(odd[static_cast<std::size_t>(s)])
                              .fetch_xor(1, std::memory_order_relaxed);
                        });
                      }
                    });
  return odd;
}

}  // namespace stlprep
