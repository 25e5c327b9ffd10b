// Counting layers as they are cut: a layer's islands are found by the thread
// that brings the second of its own runs and the runs of the layer below.
#include "slicing/LayerTally.h"

#include <tbb/enumerable_thread_specific.h>

#include <atomic>
#include <cassert>

#include "slicing/BitLayer.h"
#include "slicing/Islands.h"
#include "slicing/LayerRuns.h"

namespace stlprep {

// Slots by layer number, made once for the build. A layer is counted when
// both runs it needs are kept (layer 1 needs only its own), and its runs go
// when the layers that read them, itself and the one above, are counted.
struct LayerTally::Build {
  explicit Build(int layers)
      : lastLayer(layers),
        runs(static_cast<std::size_t>(layers) + 1),
        kept(runs.size()),
        readers(runs.size()) {
    if (layers > 0) kept[1].store(1);
    for (int z = 1; z <= layers; ++z) readers[z].store(z < layers ? 2 : 1);
  }

  const int lastLayer;
  std::vector<LayerRuns> runs;
  std::vector<std::atomic<int>> kept;     // of the runs layer z is counted from
  std::vector<std::atomic<int>> readers;  // the counts still to read layer z's runs
  tbb::enumerable_thread_specific<IslandFinder> finders;
};

LayerTally::LayerTally(std::int64_t minIslandCells) : minIslandCells_(minIslandCells) {}
LayerTally::~LayerTally() = default;

void LayerTally::Open(const BuildPlan& plan) {
  build_ = std::make_unique<Build>(plan.lastLayer);
  const auto layers = static_cast<std::size_t>(plan.lastLayer);
  filled_.assign(layers, 0);
  islands_.assign(layers, 0);
  unsupported_.assign(layers, 0);
  handedOn_ = 0;
}

void LayerTally::LayerCut(const BitLayer& layer, int) {
  const int z = layer.LayerZ();
  assert(z >= 1 && z <= build_->lastLayer);
  LayerRuns& runs = build_->runs[static_cast<std::size_t>(z)];
  runs = LayerRuns(layer);
  filled_[static_cast<std::size_t>(z - 1)] = runs.Count();
  Arrive(z);
  if (z < build_->lastLayer) Arrive(z + 1);
}

bool LayerTally::LayerInOrder(const BitLayer& layer, int) {
  handedOn_ = static_cast<std::size_t>(layer.LayerZ());
  return true;
}

// The runs kept before the count reads them; the count that finds both kept
// sees the other thread's runs.
void LayerTally::Arrive(int layerZ) {
  if (build_->kept[layerZ].fetch_add(1, std::memory_order_acq_rel) == 1) Count(layerZ);
}

void LayerTally::Count(int layerZ) {
  const std::vector<LayerRuns>& runs = build_->runs;
  const LayerRuns* below = layerZ > 1 ? &runs[static_cast<std::size_t>(layerZ - 1)] : nullptr;
  const LayerSupport support = build_->finders.local().FindOn(below, runs[static_cast<std::size_t>(layerZ)]);
  islands_[static_cast<std::size_t>(layerZ - 1)] = support.IslandsOfAtLeast(minIslandCells_);
  unsupported_[static_cast<std::size_t>(layerZ - 1)] = support.unsupported;
  Release(layerZ);
  if (layerZ > 1) Release(layerZ - 1);
}

void LayerTally::Release(int layerZ) {
  if (build_->readers[layerZ].fetch_sub(1, std::memory_order_acq_rel) == 1) {
    build_->runs[static_cast<std::size_t>(layerZ)] = LayerRuns();
  }
}

}  // namespace stlprep
