// The drawing interface's one drawing in terms of another: a grid of points
// handed on as its runs of points, a few calls a grid.
#include "preview/DrawingSurface.h"

#include <array>
#include <cstddef>

#include "preview/BitRuns.h"

namespace stlprep {
namespace {

// Runs gathered for the surface and handed on in batches, so that a grid
// costs a few calls, not one per run.
class RunBatch {
 public:
  explicit RunBatch(DrawingSurface& surface) : surface_(surface) {}
  ~RunBatch() { Flush(); }
  RunBatch(const RunBatch&) = delete;
  RunBatch& operator=(const RunBatch&) = delete;

  void Add(const PointRun& run) {
    if (size_ == runs_.size()) Flush();
    runs_[size_++] = run;
  }
  void Flush() {
    if (size_ > 0) surface_.PointRuns(std::span<const PointRun>(runs_.data(), size_));
    size_ = 0;
  }

 private:
  DrawingSurface& surface_;
  std::array<PointRun, 512> runs_{};
  std::size_t size_ = 0;
};

UserPoint GridPlace(const PointGrid& grid, int column, int row) {
  return {static_cast<float>(grid.origin.x + column * static_cast<double>(grid.columnStep.x) +
                             row * static_cast<double>(grid.rowStep.x)),
          static_cast<float>(grid.origin.y + column * static_cast<double>(grid.columnStep.y) +
                             row * static_cast<double>(grid.rowStep.y))};
}

}  // namespace

void DrawingSurface::GridPoints(const PointGrid& grid) {
  RunBatch batch(*this);
  for (int row = 0; row < grid.rows; ++row) {
    ForEachBitRun(grid.bits + row * grid.wordsPerRow, grid.columns, [&](int first, int last) {
      if (last > first) {
        const UserPoint start = GridPlace(grid, first, row);
        batch.Add({start.x, start.y, grid.columnStep.x, grid.columnStep.y, last - first, grid.colour});
      }
      const UserPoint end = GridPlace(grid, last, row);
      batch.Add({end.x, end.y, 0, 0, 1, grid.runEndColour});
    });
  }
}

}  // namespace stlprep
