// The layers of a build in layer order; each new layer's islands are found
// against the one kept just before it.
#include "slicing/LayerStore.h"

#include <cassert>
#include <utility>

#include "slicing/BitLayer.h"

namespace stlprep {

void LayerStore::Clear() { layers_.clear(); }

void LayerStore::Add(const BitLayer& layer) { Add(LayerRuns(layer)); }

void LayerStore::Add(LayerRuns runs) {
  assert(runs.LayerZ() == LayerCount() + 1);
  assert(layers_.empty() || (runs.Columns() == Columns() && runs.Rows() == Rows()));
  StoredLayer stored{std::move(runs), {}};
  stored.support = layers_.empty() ? IslandFinder::OnPlatform(stored.runs)
                                   : finder_.Find(layers_.back().runs, stored.runs);
  layers_.push_back(std::move(stored));
}

const StoredLayer& LayerStore::Layer(int layerZ) const {
  assert(layerZ >= 1 && layerZ <= LayerCount());
  return layers_[static_cast<std::size_t>(layerZ - 1)];
}

std::size_t LayerStore::Bytes() const {
  std::size_t bytes = layers_.capacity() * sizeof(StoredLayer);
  for (const StoredLayer& layer : layers_)
    bytes += layer.runs.Bytes() + layer.support.islandRun.capacity() / 8;
  return bytes;
}

std::vector<std::int64_t> LayerStore::IslandCounts() const {
  std::vector<std::int64_t> counts;
  counts.reserve(layers_.size());
  for (const StoredLayer& layer : layers_) counts.push_back(layer.support.islands);
  return counts;
}

std::vector<std::int64_t> LayerStore::UnsupportedCounts() const {
  std::vector<std::int64_t> counts;
  counts.reserve(layers_.size());
  for (const StoredLayer& layer : layers_) counts.push_back(layer.support.unsupported);
  return counts;
}

}  // namespace stlprep
