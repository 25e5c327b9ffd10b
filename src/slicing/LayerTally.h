// The filled cells, islands and unsupported cells of each layer of a build,
// counted as the layers are cut without keeping them all.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "slicing/LayerSink.h"

namespace stlprep {

// A sink that counts every layer on the threads that cut them: a layer's
// filled cells at its cut, its islands and unsupported cells against the
// layer below by whichever thread cuts the later of the two, so counting
// never holds up the layer order. A layer's runs are kept only until the two
// layers that read them are counted: a run that only counts holds about the
// layers in flight, not thousands. Counts what LayerStore's IslandCounts and
// UnsupportedCounts give for the same layers.
class LayerTally final : public LayerSink {
 public:
  // Islands are counted from `minIslandCells` cells on.
  explicit LayerTally(std::int64_t minIslandCells);
  ~LayerTally() override;
  LayerTally(const LayerTally&) = delete;
  LayerTally& operator=(const LayerTally&) = delete;

  void Open(const BuildPlan& plan) override;
  void LayerCut(const BitLayer& layer, int space) override;
  bool LayerInOrder(const BitLayer& layer, int space) override;
  bool ReadsCellsInOrder() const override { return false; }

  // Of each layer handed on, layer 1 first; complete once the build is done.
  std::span<const std::int64_t> Filled() const { return HandedOn(filled_); }
  std::span<const std::int64_t> Islands() const { return HandedOn(islands_); }
  std::span<const std::int64_t> Unsupported() const { return HandedOn(unsupported_); }

 private:
  struct Build;  // what one build's counting keeps

  void Arrive(int layerZ);
  void Count(int layerZ);
  void Release(int layerZ);
  std::span<const std::int64_t> HandedOn(const std::vector<std::int64_t>& counts) const {
    return std::span<const std::int64_t>(counts).first(handedOn_);
  }

  std::int64_t minIslandCells_;
  std::unique_ptr<Build> build_;
  std::vector<std::int64_t> filled_, islands_, unsupported_;  // by layer, 1 first
  std::size_t handedOn_ = 0;
};

}  // namespace stlprep
