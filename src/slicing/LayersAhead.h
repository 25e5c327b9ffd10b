// What the cutting threads make of each layer side by side, kept until the
// layer's turn comes in layer order.
#pragma once

#include <map>
#include <mutex>
#include <utility>

namespace stlprep {

// Filled from the build's layerBuilt hook on several threads at once, taken
// from its layerDone hook; a layer never taken (cut ahead of a stop) goes
// with the whole.
template <class Made>
class LayersAhead {
 public:
  void Put(int layerZ, Made made) {
    std::lock_guard lock(mutex_);
    layers_[layerZ] = std::move(made);
  }
  // What was put for the layer, or a Made{} when nothing was.
  Made Take(int layerZ) {
    std::lock_guard lock(mutex_);
    auto layer = layers_.find(layerZ);
    if (layer == layers_.end()) return {};
    Made made = std::move(layer->second);
    layers_.erase(layer);
    return made;
  }

 private:
  std::mutex mutex_;
  std::map<int, Made> layers_;
};

}  // namespace stlprep
