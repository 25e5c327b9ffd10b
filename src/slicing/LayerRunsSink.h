// The sink that turns each layer into runs on the thread that cut it and
// hands the runs on in layer order, for keeping.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "slicing/LayerRuns.h"
#include "slicing/LayerSink.h"

namespace stlprep {

class LayerRunsSink final : public LayerSink {
 public:
  // `keep` gets each layer's runs in layer order.
  explicit LayerRunsSink(std::function<void(LayerRuns)> keep) : keep_(std::move(keep)) {}

  // The runs of the layer in the space, from its cut until its turn here:
  // for a sink attached after this one, which may read them in its LayerCut.
  const LayerRuns& Runs(int space) const { return runs_[static_cast<std::size_t>(space)]; }

  void Open(const BuildPlan& plan) override { runs_.assign(static_cast<std::size_t>(plan.spaces), {}); }
  void LayerCut(const BitLayer& layer, int space) override {
    runs_[static_cast<std::size_t>(space)] = LayerRuns(layer);
  }
  // The runs go on whole, so the space's slot is empty until its next cut.
  bool LayerInOrder(const BitLayer&, int space) override {
    keep_(std::move(runs_[static_cast<std::size_t>(space)]));
    return true;
  }
  bool ReadsCellsInOrder() const override { return false; }

 private:
  std::function<void(LayerRuns)> keep_;
  std::vector<LayerRuns> runs_;  // by space
};

}  // namespace stlprep
