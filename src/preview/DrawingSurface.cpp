// The drawing interface's one drawing in terms of another: a grid of points
// handed on as its runs of points, a few calls a grid.
#include "preview/DrawingSurface.h"

#include <array>
#include <cstddef>

#include "preview/GridRuns.h"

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

}  // namespace

void DrawingSurface::GridPoints(const PointGrid& grid) {
  RunBatch batch(*this);
  ForEachRunOfGrid(grid, [&](const PointRun& run) { batch.Add(run); });
}

}  // namespace stlprep
