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

// The memory a layer is cut in: the scratch and the finished cells.
struct CutRoom {
  explicit CutRoom(const LayerSource& source) : scratch(source) {}

  LayerScratch scratch;
  BitLayer layer;
};

// What a layer is kept in from its cut until it is delivered: a number for
// the sinks' own memory and, when the in-order half reads the cells, the
// room it was cut in; else the layer's number alone, its cells having been
// cut in a room of the cutting thread's.
struct LayerSpace {
  LayerSpace(int spaceNumber, int ownerThread) : number(spaceNumber), owner(ownerThread) {}

  const int number;
  const int owner;  // the thread that made it, the one it goes back to
  std::unique_ptr<CutRoom> room;
  BitLayer numberOnly;
};

// What passes from stage to stage: a layer's number and, once it is cut,
// the space it is kept in and what the in-order half gets of it.
struct LayerTicket {
  int layerZ = 0;
  LayerSpace* space = nullptr;
  const BitLayer* layer = nullptr;
};

// The rooms of one run. A layer's cells are most of the memory a cut writes
// and the views read; cut on one thread for every layer it takes, they stay
// in that core's cache. So each thread cuts in a room of its own, made at
// its first layer, unless the in-order half reads the cells, which must then
// last until the layer's turn: each space then has a room, made at its
// first cut.
class CutRooms {
 public:
  CutRooms(const LayerSource& source, bool bySpace, int threads)
      : source_(source), bySpace_(bySpace), byThread_(static_cast<std::size_t>(threads)) {}

  // The room to cut the space's next layer in, on the thread that cuts it.
  CutRoom& RoomFor(LayerSpace& space) {
    std::unique_ptr<CutRoom>& room =
        bySpace_ ? space.room
                 : byThread_[static_cast<std::size_t>(tbb::this_task_arena::current_thread_index())];
    if (!room) room = std::make_unique<CutRoom>(source_);
    return *room;
  }
  // What the in-order half gets of the space's layer just cut in `room`.
  const BitLayer& HandedOn(LayerSpace& space, const CutRoom& room, int layerZ) {
    if (bySpace_) return room.layer;
    space.numberOnly.Reset(layerZ, 0, 0);
    return space.numberOnly;
  }

 private:
  const LayerSource& source_;
  const bool bySpace_;
  std::vector<std::unique_ptr<CutRoom>> byThread_;  // by thread index in the run's arena
};

// The spaces of one run, each kept by the thread that made it: a thread cuts
// its next layer in the space it used last, whose room, when it has one, is
// still in its cache, and whose slots in the sinks, their images and runs,
// were last written by it. A thread with none free makes one while the run's
// number of spaces allows, else takes one of another's: there are more
// spaces than layers can be in flight, so one is always free.
class SpacePool {
 public:
  SpacePool(int spaces, int threads)
      : spaces_(static_cast<std::size_t>(spaces)), free_(static_cast<std::size_t>(threads)) {}

  LayerSpace* Take() {
    const int thread = tbb::this_task_arena::current_thread_index();
    if (LayerSpace* space = free_[static_cast<std::size_t>(thread)].Pop()) return space;
    const int number = made_.load() < static_cast<int>(spaces_.size()) ? made_.fetch_add(1) : INT_MAX;
    if (number < static_cast<int>(spaces_.size())) {
      spaces_[static_cast<std::size_t>(number)] = std::make_unique<LayerSpace>(number, thread);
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
    const int arenaThreads = tbb::this_task_arena::max_concurrency();
    SpacePool pool(LayerSpaces(lastLayer, threads), arenaThreads);
    CutRooms rooms(source, sinks.ReadsCellsInOrder(), arenaThreads);
    // Once the run is stopped a layer still in flight is not worth cutting.
    const auto cutLayer = [&](LayerTicket ticket) {
      if (stopped.load()) return ticket;
      ticket.space = pool.Take();
      CutRoom& room = rooms.RoomFor(*ticket.space);
      BuildLayerFast(source, ticket.layerZ, room.scratch, room.layer);
      sinks.LayerCut(room.layer, ticket.space->number);
      ticket.layer = &rooms.HandedOn(*ticket.space, room, ticket.layerZ);
      return ticket;
    };
    const auto deliverLayer = [&](LayerTicket ticket) {
      if (ticket.space == nullptr) return;
      if (!stopped.load()) {
        delivered = ticket.layerZ;
        if (!sinks.LayerInOrder(*ticket.layer, ticket.space->number)) stopped.store(true);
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
