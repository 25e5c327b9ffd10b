// The layer views from bit rows: each run of filled cells handed to the
// surfaces as one run of points, in the order the cells would be drawn.
#include "slicing/LayerViewsFast.h"

#include <array>
#include <cstddef>

#include "model/Workspace.h"
#include "preview/Axonometric.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerViews.h"

namespace stlprep {
namespace {

// Runs gathered for one surface and handed on in batches, so that a layer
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

// A step of one column to the right moves a cell's place on the pile by
// (-1, -1/2), exactly, since the places are whole numbers and halves.
constexpr float kPileStepX = -1;
constexpr float kPileStepY = -0.5F;

UserPoint PilePlace(const Workspace& ws, int x, int y, double layerZ) {
  const SurfacePoint p = Axonometric(ws, static_cast<double>(x), static_cast<double>(y), layerZ);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The run's cells on the pile, its last one black as the end of a run.
void AddToPile(RunBatch& pile, const Workspace& ws, int first, int last, int y, double layerZ) {
  if (last > first) {
    const UserPoint start = PilePlace(ws, first, y, layerZ);
    pile.Add({start.x, start.y, kPileStepX, kPileStepY, last - first, kPileCellColour});
  }
  const UserPoint end = PilePlace(ws, last, y, layerZ);
  pile.Add({end.x, end.y, 0, 0, 1, kRunEndColour});
}

}  // namespace

void DrawLayerViewsFast(const Workspace& ws, const BitLayer& layer, const Pictures& pictures) {
  pictures.Picture2.Cls();
  {
    RunBatch top(pictures.Picture2), pile(pictures.Picture4);
    const double layerZ = layer.LayerZ();
    for (int y = 0; y < layer.Rows(); ++y) {
      layer.ForEachRun(y, [&](int first, int last) {
        top.Add({static_cast<float>(first), static_cast<float>(y), 1, 0, last - first + 1, kLayerCellColour});
        AddToPile(pile, ws, first, last, y, layerZ);
      });
    }
  }
  pictures.Picture2.Refresh();
}

}  // namespace stlprep
