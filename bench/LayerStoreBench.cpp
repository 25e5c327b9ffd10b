// What keeping the layers costs: the build of a 150000-facet sphere with and
// without every layer kept in a LayerStore (runs and islands), its time and
// the store's size; and showing one kept layer as bytes, as the inspector does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerStore.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// 2 * 250 * (301 - 1) = 150000 facets, the table's capacity.
constexpr int kRings = 301;
constexpr int kSegments = 250;

Workspace& SphereAt(int resolution) {
  static Workspace* ws = [] {
    auto* made = new Workspace;
    testing::PutMesh(*made, testing::MakeSphere({0, 0, 0}, 50, kRings, kSegments));
    return made;
  }();
  ws->ResX = ws->ResY = ws->ResZ = std::to_string(resolution);
  FitZone(*ws);
  return *ws;
}

// Every caller of the build sets a layer hook (the window and the tool take
// each finished layer), so the baseline is a hook that keeps nothing.
BuildResult BuildInto(Workspace& ws, LayerStore* store) {
  testing::DiscardSurface discard;
  Pictures pictures{discard, discard, discard, discard};
  BuildHooks hooks;
  hooks.layerDone = [&](const BitLayer& layer) {
    if (store != nullptr) store->Add(layer);
    return true;
  };
  return RunBuild(ws, pictures, hooks);
}

// Argument 1 keeps the layers, 0 only takes them; compare the two times.
void BM_BuildKeepingLayers(benchmark::State& state) {
  Workspace& ws = SphereAt(static_cast<int>(state.range(0)));
  const bool keep = state.range(1) != 0;
  LayerStore store;
  for (auto _ : state) {
    store.Clear();
    benchmark::DoNotOptimize(BuildInto(ws, keep ? &store : nullptr));
  }
  state.counters["store_MB"] = static_cast<double>(store.Bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildKeepingLayers)
    ->ArgNames({"R", "keep"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Keeping one layer alone: its runs and its islands against the layer below,
// for the layers of the sphere at R = 1000 built once beforehand.
void BM_KeepOneLayer(benchmark::State& state) {
  static std::vector<BitLayer>* built = [] {
    auto* layers = new std::vector<BitLayer>;
    testing::DiscardSurface discard;
    BuildHooks hooks;
    hooks.layerDone = [&](const BitLayer& layer) {
      layers->push_back(layer);
      return true;
    };
    RunBuild(SphereAt(1000), Pictures{discard, discard, discard, discard}, hooks);
    return layers;
  }();
  LayerStore store;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == built->size()) {
      state.PauseTiming();
      store.Clear();
      next = 0;
      state.ResumeTiming();
    }
    store.Add((*built)[next++]);
  }
}
BENCHMARK(BM_KeepOneLayer)->Unit(benchmark::kMicrosecond);

// The middle layer of R = 2000 turned into one byte a cell (island, filled,
// shadow of the layer below, empty), the image the inspector scales on screen.
void BM_LayerAsImage(benchmark::State& state) {
  static LayerStore* store = [] {
    auto* made = new LayerStore;
    BuildInto(SphereAt(2000), made);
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
