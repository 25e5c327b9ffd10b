// The ordered pipeline of the fast build: a serial stage numbers the layers,
// a parallel stage cuts each in a space its thread keeps, a serial stage hands
// them on in the order they were numbered.
#include "slicing/LayerPipeline.h"

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/spin_mutex.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <vector>

#include "slicing/BitLayer.h"
#include "slicing/FastLayer.h"
#include "slicing/LayerSink.h"
#include "slicing/LayerSource.h"

namespace stlprep {
namespace {

// Enough layers in flight that a thread finding the delivery busy takes up
// another layer, few enough that their spaces stay a small part of memory.
constexpr int kLayersInFlightPerThread = 2;

// The memory a layer is cut in and kept in until it is delivered: the
// scratch, the finished cells, and a number for the sinks' own memory.
struct LayerSpace {
  LayerSpace(int spaceNumber, int ownerThread, const LayerSource& source)
      : number(spaceNumber), owner(ownerThread), scratch(source) {}

  const int number;
  const int owner;  // the thread that made it, the one it goes back to
  LayerScratch scratch;
  BitLayer layer;
};

// What passes from stage to stage: a layer's number and, once it is cut,
// the space it was cut in.
struct LayerTicket {
  int layerZ = 0;
  LayerSpace* space = nullptr;
};

// The spaces of one run, each kept by the thread that made it: a thread cuts
// its next layer in the space it used last, whose cells are still in its
// cache. A layer's cells are most of the memory a cut writes, and handed
// from thread to thread they would be fetched from another core's cache for
// every layer. A thread with none free makes one while the run's number of
// spaces allows, else takes one of another's: there are more spaces than
// layers can be in flight, so one is always free.
class SpacePool {
 public:
  SpacePool(int spaces, int threads, const LayerSource& source)
      : source_(source),
        spaces_(static_cast<std::size_t>(spaces)),
        free_(static_cast<std::size_t>(threads)) {}

  LayerSpace* Take() {
    const int thread = tbb::this_task_arena::current_thread_index();
    if (LayerSpace* space = free_[static_cast<std::size_t>(thread)].Pop()) return space;
    const int number = made_.load() < static_cast<int>(spaces_.size()) ? made_.fetch_add(1) : INT_MAX;
    if (number < static_cast<int>(spaces_.size())) {
      spaces_[static_cast<std::size_t>(number)] = std::make_unique<LayerSpace>(number, thread, source_);
      return spaces_[static_cast<std::size_t>(number)].get();
    }
    for (;;) {
      for (FreeSpaces& other : free_) {
        if (LayerSpace* space = other.Pop()) return space;
      }
    }
  }
  void Give(LayerSpace* space) { free_[static_cast<std::size_t>(space->owner)].Push(space); }

 private:
  // Last in, first out: the space used last is the warmest.
  class FreeSpaces {
   public:
    LayerSpace* Pop() {
      tbb::spin_mutex::scoped_lock lock(mutex_);
      if (spaces_.empty()) return nullptr;
      LayerSpace* space = spaces_.back();
      spaces_.pop_back();
      return space;
    }
    void Push(LayerSpace* space) {
      tbb::spin_mutex::scoped_lock lock(mutex_);
      spaces_.push_back(space);
    }

   private:
    tbb::spin_mutex mutex_;
    std::vector<LayerSpace*> spaces_;
  };

  const LayerSource& source_;
  std::vector<std::unique_ptr<LayerSpace>> spaces_;  // slot n is made once, by the first to count to n
  std::atomic<int> made_{0};
  std::vector<FreeSpaces> free_;  // by thread index in the run's arena
};

}  // namespace

// More threads than cores would only take turns on them.
int PipelineThreads(int threads) {
  const int cores = tbb::info::default_concurrency();
  return threads > 0 ? std::min(threads, cores) : cores;
}

namespace {

// The most layers a run of lastLayer layers on `threads` keeps in flight.
int LayersInFlight(int lastLayer, int threads) {
  return std::max(1, std::min(lastLayer, PipelineThreads(threads) * kLayersInFlightPerThread));
}

}  // namespace

// One space a thread beyond the layers in flight: a thread's own spaces are
// then seldom all waiting for delivery when it starts on a layer.
int LayerSpaces(int lastLayer, int threads) {
  return LayersInFlight(lastLayer, threads) + PipelineThreads(threads);
}

int RunLayerPipeline(const Workspace& ws, int lastLayer, int threads, LayerSinks& sinks) {
  if (lastLayer < 1) return 0;
  const int threadCount = PipelineThreads(threads);
  const int inFlight = LayersInFlight(lastLayer, threads);
  std::atomic<bool> stopped{false};
  int nextLayer = 1;
  int delivered = 0;

  const auto numberLayer = [&](tbb::flow_control& control) {
    if (nextLayer > lastLayer || stopped.load()) {
      control.stop();
      return LayerTicket{};
    }
    return LayerTicket{nextLayer++, nullptr};
  };
  tbb::task_arena arena(threadCount);
  arena.execute([&] {
    // Built on the run's threads too.
    const LayerSource source(ws);
    SpacePool pool(LayerSpaces(lastLayer, threads), tbb::this_task_arena::max_concurrency(), source);
    // Once the run is stopped a layer still in flight is not worth cutting.
    const auto cutLayer = [&](LayerTicket ticket) {
      if (stopped.load()) return ticket;
      ticket.space = pool.Take();
      BuildLayerFast(source, ticket.layerZ, ticket.space->scratch, ticket.space->layer);
      sinks.LayerCut(ticket.space->layer, ticket.space->number);
      return ticket;
    };
    const auto deliverLayer = [&](LayerTicket ticket) {
      if (ticket.space == nullptr) return;
      if (!stopped.load()) {
        delivered = ticket.layerZ;
        if (!sinks.LayerInOrder(ticket.space->layer, ticket.space->number)) stopped.store(true);
      }
      pool.Give(ticket.space);
    };
    tbb::parallel_pipeline(
        static_cast<std::size_t>(inFlight),
        tbb::make_filter<void, LayerTicket>(tbb::filter_mode::serial_in_order, numberLayer) &
            tbb::make_filter<LayerTicket, LayerTicket>(tbb::filter_mode::parallel, cutLayer) &
            tbb::make_filter<LayerTicket, void>(tbb::filter_mode::serial_in_order, deliverLayer));
  });
  return delivered;
}

}  // namespace stlprep
