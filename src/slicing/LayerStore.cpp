// The layers of a build in layer order; each layer's islands are found
// against the one kept just before it, at once or later on every core.
#include "slicing/LayerStore.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cassert>
#include <utility>

#include "slicing/BitLayer.h"

namespace stlprep {

// Layers pile up in a vector in build order, and a counter splits it: layers below the mark have
// their islands, later ones have only runs. Adding a layer is keeping it and then finding islands
// for everything past the mark, so a build may also keep many and search once. The counting and
// searching methods stop at the mark. One finder per thread holds the search's scratch.
struct LayerStore::Finders {
  tbb::enumerable_thread_specific<IslandFinder> perThread;
};

LayerStore::LayerStore() : finders_(std::make_unique<Finders>()) {}
LayerStore::~LayerStore() = default;

// The finders stay, so the next build reuses their scratch; the mark must fall to 0 with the
// layers.
void LayerStore::Clear() {
  layers_.clear();
  islandsFound_ = 0;
}

void LayerStore::Add(const BitLayer& layer) { Add(LayerRuns(layer)); }

void LayerStore::Add(LayerRuns runs) {
  Keep(std::move(runs));
  FindIslands();
}

void LayerStore::Keep(LayerRuns runs) {
  // Layer z must land at index z - 1, which Layer() relies on.
  assert(runs.LayerZ() == LayerCount() + 1);
  assert(layers_.empty() || (runs.Columns() == Columns() && runs.Rows() == Rows()));
  // Growing the vector may move the layers, so a reference from Layer() does not outlast this
  // call.
  layers_.push_back({std::move(runs), {}});
}

void LayerStore::FindIslands() {
  const auto find = [this](std::size_t index, IslandFinder& finder) {
    // Writes this layer's support and reads only runs below, never their support, so layers can be
    // searched in any order.
    StoredLayer& layer = layers_[index];
    layer.support = finder.FindOn(index == 0 ? nullptr : &layers_[index - 1].runs, layer.runs);
  };
  const auto first = static_cast<std::size_t>(islandsFound_);
  if (layers_.size() == first + 1) {
    find(first, finders_->perThread.local());  // a build's one new layer: no tasks to start
  } else {
    // With nothing waiting the range is empty and no search runs.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(first, layers_.size()),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                        IslandFinder& finder = finders_->perThread.local();
                        for (std::size_t index = range.begin(); index != range.end(); ++index)
                          find(index, finder);
                      });
  }
  // Moved only once every search has returned.
  islandsFound_ = LayerCount();
}

const StoredLayer& LayerStore::Layer(int layerZ) const {
  assert(layerZ >= 1 && layerZ <= LayerCount());
  return layers_[static_cast<std::size_t>(layerZ - 1)];
}

std::size_t LayerStore::Bytes() const {
  std::size_t bytes = layers_.capacity() * sizeof(StoredLayer);
  // islandRun packs its marks as bits, hence capacity / 8.
  for (const StoredLayer& layer : layers_)
    bytes += layer.runs.Bytes() + layer.support.islandRun.capacity() / 8 +
             layer.support.islandList.capacity() * sizeof(Island) +
             layer.support.islandRuns.capacity() * sizeof(std::uint32_t);
  return bytes;
}

std::vector<std::int64_t> LayerStore::IslandCounts(std::int64_t minCells) const {
  std::vector<std::int64_t> counts;
  counts.reserve(static_cast<std::size_t>(islandsFound_));
  for (int z = 1; z <= islandsFound_; ++z) counts.push_back(Layer(z).support.IslandsOfAtLeast(minCells));
  return counts;
}

int LayerStore::NextLayerWithIslands(int layerZ, int step, std::int64_t minCells) const {
  assert(step == 1 || step == -1);
  // layerZ itself is not tested: from 3 with step -1, layers 2 and 1 are.
  for (int z = std::clamp(layerZ + step, 0, islandsFound_ + 1); z >= 1 && z <= islandsFound_; z += step) {
    if (Layer(z).support.IslandsOfAtLeast(minCells) > 0) return z;
  }
  return 0;
}

std::vector<std::int64_t> LayerStore::UnsupportedCounts() const {
  std::vector<std::int64_t> counts;
  counts.reserve(static_cast<std::size_t>(islandsFound_));
  for (int z = 1; z <= islandsFound_; ++z) counts.push_back(Layer(z).support.unsupported);
  return counts;
}

}  // namespace stlprep
