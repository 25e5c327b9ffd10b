// Values made for layers on any thread, in any order, and taken one layer at
// a time by the step that hands the layers on in order.
#pragma once

#include <map>
#include <mutex>
#include <utility>

namespace stlprep {

// What a build's cutting threads make of each layer (its image, its runs)
// waits here until the layer's turn comes.
template <class Value>
class LayerHandOff {
 public:
  void Put(int layerZ, Value value) {
    std::lock_guard lock(mutex_);
    values_[layerZ] = std::move(value);
  }
  // The value put for layer z, or an empty one when none was.
  Value Take(int layerZ) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(layerZ);
    if (found == values_.end()) return {};
    Value value = std::move(found->second);
    values_.erase(found);
    return value;
  }

 private:
  std::mutex mutex_;
  std::map<int, Value> values_;
};

}  // namespace stlprep
