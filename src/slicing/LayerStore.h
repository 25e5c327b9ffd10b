// Every layer of one build, kept as runs with its islands, for looking at any
// layer again and saving it after the build; dropped when the model changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "slicing/Islands.h"
#include "slicing/LayerRuns.h"

namespace stlprep {

class BitLayer;

struct StoredLayer {
  LayerRuns runs;
  LayerSupport support;

  // f(firstX, lastX, inIsland) for each run of row y, left to right.
  template <class F>
  void ForEachRun(int y, F f) const {
    ForEachRun(y, support.islandRun, f);
  }
  // The same with the runs' island marks taken from `islandRun` (one per
  // run), e.g. those of the islands of at least some size.
  template <class F>
  void ForEachRun(int y, const std::vector<bool>& islandRun, F f) const {
    if (y < 0 || y >= runs.Rows()) return;
    std::size_t index = runs.RunIndex(y);
    for (const CellRun& run : runs.Row(y)) f(int{run.first}, int{run.last}, bool{islandRun[index++]});
  }
};

class LayerStore {
 public:
  // Drops every layer: a new load, fit or transform makes them stale.
  void Clear();

  LayerStore();
  ~LayerStore();
  LayerStore(const LayerStore&) = delete;
  LayerStore& operator=(const LayerStore&) = delete;

  // Keeps the next layer of the build, 1 after a Clear and then one higher
  // each time, all of the same columns and rows; finds its islands against
  // the layer before (and those of any layer kept without them).
  void Add(const BitLayer& layer);
  // The same for a layer already turned into runs, e.g. on the thread that
  // built it, so that only the islands are left to find here.
  void Add(LayerRuns runs);
  // Keeps the next layer without looking for its islands yet: a build that
  // needs them only at its end leaves them to FindIslands.
  void Keep(LayerRuns runs);
  // Finds the islands of every layer kept without them, on every core; each
  // layer only reads the one below, which is kept whole by then.
  void FindIslands();

  int LayerCount() const { return static_cast<int>(layers_.size()); }
  // Layers 1..IslandsFound() have their islands; the rest wait for FindIslands.
  int IslandsFound() const { return islandsFound_; }
  int Columns() const { return layers_.empty() ? 0 : layers_.front().runs.Columns(); }
  int Rows() const { return layers_.empty() ? 0 : layers_.front().runs.Rows(); }

  // Layer z, 1..LayerCount(); its support is found only up to IslandsFound().
  const StoredLayer& Layer(int layerZ) const;

  // Heap bytes the kept layers take.
  std::size_t Bytes() const;

  // The islands (of at least `minCells` cells) and unsupported cells of
  // layers 1..IslandsFound(), in order.
  std::vector<std::int64_t> IslandCounts(std::int64_t minCells = 1) const;
  std::vector<std::int64_t> UnsupportedCounts() const;

  // The nearest layer above `layerZ` (step +1) or below it (step -1) with an
  // island of at least `minCells` cells, among layers 1..IslandsFound(); 0
  // when there is none. Reads only the islands kept with each layer.
  int NextLayerWithIslands(int layerZ, int step, std::int64_t minCells) const;

 private:
  struct Finders;  // scratch per thread, kept from one build to the next

  std::vector<StoredLayer> layers_;
  int islandsFound_ = 0;
  std::unique_ptr<Finders> finders_;
};

}  // namespace stlprep
