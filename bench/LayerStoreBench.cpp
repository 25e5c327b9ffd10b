// What keeping the layers costs: the build of a 150000-facet sphere, reference
// and fast, with and without every layer kept in a LayerStore (runs and
// islands), its time and the store's size; and showing one kept layer as
// bytes, as the layer browser does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SphereSession.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"

namespace stlprep {
namespace {

// What the build's hooks do with each layer: nothing; keep it in the store
// as the tool does (runs made on the cutting threads, kept in layer order,
// the islands found at the end on every core); or only turn it into runs on
// the cutting threads and hand them on in order, as the window's build does
// (the window finds the islands on its own thread).
enum Keeping { kNothing, kStore, kRunsOnly };

// Every caller of the build sets a layer hook (the window and the tool take
// each finished layer), so the baseline is a hook that keeps nothing. In the
// fast build the layer hook runs on the thread that hands the layers on in
// order.
BuildResult BuildInto(Workspace& ws, const Pictures& pictures, LayerStore& store, Keeping keeping,
                      const BuildSettings& settings) {
  std::vector<LayerRuns> handedOn;
  LayerViewsSink views(ws, pictures);
  LayerRunsSink runs([&](LayerRuns layer) {
    if (keeping == kStore) store.Keep(std::move(layer));
    if (keeping == kRunsOnly) handedOn.push_back(std::move(layer));
  });
  LayerCallbacks nothing;
  nothing.inOrder = [](const BitLayer&) { return true; };
  BuildResult result = RunBuild(ws, {&views, keeping == kNothing ? nullptr : &runs, &nothing}, settings);
  store.FindIslands();
  return result;
}

BuildSettings FastOn(int threads) { return {BuildMethod::Fast, threads}; }

// range(1): the Keeping; compare the times with kNothing's.
// range(2): 0 the reference, else the fast build's threads.
// range(3): 1 draws on the window's pixel buffers, 0 discards the drawing.
void BM_BuildKeepingLayers(benchmark::State& state) {
  Workspace& ws = bench::SphereWorkspace(static_cast<int>(state.range(0)));
  const auto keeping = static_cast<Keeping>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const bool raster = state.range(3) != 0;
  const BuildSettings settings = threads == 0 ? BuildSettings{} : FastOn(threads);
  support::DiscardSurface discard;
  const Pictures discarding{discard, discard, discard, discard};
  auto window = std::make_unique<bench::WindowSurfaces>();
  // The window's surfaces get their scales from the preview, as after a load.
  if (raster) Show3D(ws, window->pictures);
  LayerStore store;
  for (auto _ : state) {
    store.Clear();
    benchmark::DoNotOptimize(BuildInto(ws, raster ? window->pictures : discarding, store, keeping, settings));
  }
  state.counters["store_MB"] = static_cast<double>(store.Bytes()) / (1024.0 * 1024.0);
  state.SetLabel((threads == 0 ? std::string("reference") : "fast, " + std::to_string(threads) + " threads") +
                 (raster ? ", window pixel buffers" : ", discarding surfaces"));
}
BENCHMARK(BM_BuildKeepingLayers)
    ->ArgNames({"R", "keep", "threads", "raster"})
    ->Args({1000, kNothing, 0, 0})
    ->Args({1000, kStore, 0, 0})
    ->ArgsProduct({{1000}, {kNothing, kStore, kRunsOnly}, {8}, {0, 1}})
    ->Args({2000, kStore, 8, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The layers of the sphere at R = 1000, built once beforehand.
const std::vector<BitLayer>& SphereLayers() {
  static std::vector<BitLayer>* built = [] {
    auto* layers = new std::vector<BitLayer>;
    support::DiscardSurface discard;
    Workspace& ws = bench::SphereWorkspace(1000);
    LayerViewsSink views(ws, Pictures{discard, discard, discard, discard});
    LayerCallbacks keep;
    keep.inOrder = [&](const BitLayer& layer) {
      layers->push_back(layer);
      return true;
    };
    RunBuild(ws, {&views, &keep}, FastOn(8));
    return layers;
  }();
  return *built;
}

// Keeping one layer alone: its runs and its islands against the layer below.
void BM_KeepOneLayer(benchmark::State& state) {
  const std::vector<BitLayer>& built = SphereLayers();
  LayerStore store;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == built.size()) {
      state.PauseTiming();
      store.Clear();
      next = 0;
      state.ResumeTiming();
    }
    store.Add(built[next++]);
  }
}
BENCHMARK(BM_KeepOneLayer)->Unit(benchmark::kMicrosecond);

// The runs alone of one layer, what each cutting thread adds to a layer it
// hands on for keeping: eight layers from the bottom of the sphere to its
// top, each in the cache as a layer just cut is.
void BM_RunsOfOneLayer(benchmark::State& state) {
  const std::vector<BitLayer>& built = SphereLayers();
  constexpr std::size_t kLayers = 8;
  std::size_t next = 0;
  for (auto _ : state) {
    LayerRuns runs(built[(next * built.size()) / kLayers + built.size() / (2 * kLayers)]);
    benchmark::DoNotOptimize(runs);
    next = (next + 1) % kLayers;
  }
}
BENCHMARK(BM_RunsOfOneLayer)->Unit(benchmark::kMicrosecond);

// The middle layer of R = 2000 turned into one byte a cell (island, filled,
// shadow of the layer below, empty), the image the layer browser scales on screen.
void BM_LayerAsImage(benchmark::State& state) {
  static LayerStore* store = [] {
    auto* made = new LayerStore;
    support::DiscardSurface discard;
    BuildInto(bench::SphereWorkspace(2000), Pictures{discard, discard, discard, discard}, *made, kStore,
              FastOn(8));
    return made;
  }();
  const int z = store->LayerCount() / 2;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(store->Columns()) * store->Rows());
  for (auto _ : state) {
    std::fill(image.begin(), image.end(), 0);
    for (int y = 0; y < store->Rows(); ++y) {
      std::uint8_t* row = image.data() + static_cast<std::size_t>(y) * store->Columns();
      store->Layer(z - 1).ForEachRun(
          y, [&](int first, int last, bool) { std::fill(row + first, row + last + 1, 1); });
      store->Layer(z).ForEachRun(y, [&](int first, int last, bool island) {
        std::fill(row + first, row + last + 1, island ? 3 : 2);
      });
    }
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_LayerAsImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stlprep
