// The filled cells, islands and unsupported cells of each layer of a build,
// counted as the layers come in order without keeping them all.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "slicing/LayerRuns.h"

namespace stlprep {

// Takes a build's layers in order and keeps their runs only until their
// islands and the islands of the layer above are found, a batch of layers at
// a time on every core: a run that only counts needs a few dozen layers in
// memory, not thousands. Counts what LayerStore's IslandCounts and
// UnsupportedCounts give for the same layers.
class LayerTally {
 public:
  // Islands are counted from `minIslandCells` cells on.
  explicit LayerTally(std::int64_t minIslandCells);
  ~LayerTally();
  LayerTally(const LayerTally&) = delete;
  LayerTally& operator=(const LayerTally&) = delete;

  // The next layer, 1 first and then one higher each time, all of the same
  // columns and rows.
  void Take(LayerRuns runs);
  // Counts the layers taken since the last full batch; the counts below
  // cover every layer taken once this is done.
  void Finish();

  const std::vector<std::int64_t>& Filled() const { return filled_; }
  const std::vector<std::int64_t>& Islands() const { return islands_; }
  const std::vector<std::int64_t>& Unsupported() const { return unsupported_; }

 private:
  struct Finders;  // scratch per thread

  // The layer under waiting layer `waiting`; none under layer 1.
  const LayerRuns* Below(std::size_t waiting) const;

  std::int64_t minIslandCells_;
  // The layer under the first waiting one (none before layer 1), then the
  // layers waiting to be counted, in order.
  std::optional<LayerRuns> below_;
  std::vector<LayerRuns> waiting_;
  std::vector<std::int64_t> filled_, islands_, unsupported_;
  std::unique_ptr<Finders> finders_;
};

}  // namespace stlprep
