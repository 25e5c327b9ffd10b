// Counting layers in batches: each batch's islands are found side by side,
// every layer against the one before it, and only the batch's last layer is
// kept on as the next batch's layer below.
#include "slicing/LayerTally.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <cassert>
#include <utility>

#include "slicing/Islands.h"

namespace stlprep {
namespace {

// Enough layers that a batch keeps every core busy for a moment, few enough
// that they stay a small part of memory.
constexpr std::size_t kBatchLayers = 64;

}  // namespace

struct LayerTally::Finders {
  tbb::enumerable_thread_specific<IslandFinder> perThread;
};

LayerTally::LayerTally(std::int64_t minIslandCells)
    : minIslandCells_(minIslandCells), finders_(std::make_unique<Finders>()) {}
LayerTally::~LayerTally() = default;

void LayerTally::Take(LayerRuns runs) {
  assert(runs.LayerZ() == static_cast<int>(filled_.size() + waiting_.size()) + 1);
  waiting_.push_back(std::move(runs));
  if (waiting_.size() == kBatchLayers) Finish();
}

const LayerRuns* LayerTally::Below(std::size_t waiting) const {
  if (waiting > 0) return &waiting_[waiting - 1];
  return below_ ? &*below_ : nullptr;
}

void LayerTally::Finish() {
  if (waiting_.empty()) return;
  const std::size_t first = filled_.size();
  filled_.resize(first + waiting_.size());
  islands_.resize(first + waiting_.size());
  unsupported_.resize(first + waiting_.size());
  // Called from the build's in-order step, the thread waiting here does only
  // this batch's work, not another layer's cut, so the step is soon free.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, waiting_.size()),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                        IslandFinder& finder = finders_->perThread.local();
                        for (std::size_t i = range.begin(); i != range.end(); ++i) {
                          const LayerSupport support = finder.FindOn(Below(i), waiting_[i]);
                          filled_[first + i] = waiting_[i].Count();
                          islands_[first + i] = support.IslandsOfAtLeast(minIslandCells_);
                          unsupported_[first + i] = support.unsupported;
                        }
                      });
  });
  below_ = std::move(waiting_.back());
  waiting_.clear();
}

}  // namespace stlprep
