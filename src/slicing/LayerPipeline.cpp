// The ordered pipeline of the fast build: a serial stage numbers the layers,
// a parallel stage cuts each in its token's scratch, a serial stage hands
// them on in the order they were numbered.
#include "slicing/LayerPipeline.h"

#include <oneapi/tbb/concurrent_queue.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "slicing/BitLayer.h"
#include "slicing/FastLayer.h"
#include "slicing/LayerSource.h"

namespace stlprep {
namespace {

// Enough layers in flight that a thread finding the delivery busy takes up
// another layer, few enough that the tokens stay a small part of memory.
constexpr int kLayersInFlightPerThread = 2;

// What one layer needs on its way through: the layer's number, the scratch
// it is cut in and the finished cells; the token keeps a number of its own.
struct LayerToken {
  LayerToken(const LayerSource& source, int tokenNumber) : number(tokenNumber), scratch(source) {}

  const int number;
  int layerZ = 0;
  LayerScratch scratch;
  BitLayer layer;
};

// The tokens of one run, made when first needed and used again: the
// pipeline never has more live than its token bound.
class TokenPool {
 public:
  explicit TokenPool(const LayerSource& source) : source_(source) {}

  LayerToken* Take() {
    LayerToken* token = nullptr;
    if (free_.try_pop(token)) return token;
    made_.push_back(std::make_unique<LayerToken>(source_, static_cast<int>(made_.size())));
    return made_.back().get();
  }
  void Give(LayerToken* token) { free_.push(token); }

 private:
  const LayerSource& source_;
  std::vector<std::unique_ptr<LayerToken>> made_;  // only the serial first stage adds
  tbb::concurrent_queue<LayerToken*> free_;
};

}  // namespace

// More threads than cores would only take turns on them.
int PipelineThreads(int threads) {
  const int cores = tbb::info::default_concurrency();
  return threads > 0 ? std::min(threads, cores) : cores;
}

int LayersInFlight(int lastLayer, int threads) {
  return std::max(1, std::min(lastLayer, PipelineThreads(threads) * kLayersInFlightPerThread));
}

int RunLayerPipeline(const Workspace& ws, int lastLayer, int threads, const LayerPipelineSteps& steps) {
  if (lastLayer < 1) return 0;
  const int threadCount = PipelineThreads(threads);
  const auto tokens = static_cast<std::size_t>(LayersInFlight(lastLayer, threads));
  const LayerSource source(ws);
  TokenPool pool(source);
  std::atomic<bool> stopped{false};
  int nextLayer = 1;
  int delivered = 0;

  const auto numberLayer = [&](tbb::flow_control& control) -> LayerToken* {
    if (nextLayer > lastLayer || stopped.load()) {
      control.stop();
      return nullptr;
    }
    LayerToken* token = pool.Take();
    token->layerZ = nextLayer++;
    return token;
  };
  // Once the run is stopped a layer still in flight is not worth cutting.
  const auto cutLayer = [&](LayerToken* token) {
    if (stopped.load()) return token;
    BuildLayerFast(source, token->layerZ, token->scratch, token->layer);
    if (steps.cut) steps.cut(token->layer, token->number);
    return token;
  };
  const auto deliverLayer = [&](LayerToken* token) {
    if (!stopped.load()) {
      delivered = token->layerZ;
      if (!steps.deliver(token->layer, token->number)) stopped.store(true);
    }
    pool.Give(token);
  };

  tbb::task_arena arena(threadCount);
  arena.execute([&] {
    tbb::parallel_pipeline(
        tokens, tbb::make_filter<void, LayerToken*>(tbb::filter_mode::serial_in_order, numberLayer) &
                    tbb::make_filter<LayerToken*, LayerToken*>(tbb::filter_mode::parallel, cutLayer) &
                    tbb::make_filter<LayerToken*, void>(tbb::filter_mode::serial_in_order, deliverLayer));
  });
  return delivered;
}

}  // namespace stlprep
