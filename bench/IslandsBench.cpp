// What finding islands costs: every layer of a real build, kept as runs, has
// its islands found against the layer below, one layer at a time and on every core.
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "SphereSession.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BuildRun.h"
#include "slicing/Islands.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::Mesh;

// The models: the sphere (one run a row, most layers held whole) and a
// woodpile of crossing bars under a cloud of floating cubes (layers of many
// runs, holes between the bars, bars held only where they cross the level
// below, and a new island at each cube's first layer).
enum Model { kSphere, kWoodpile };

Mesh Woodpile() {
  constexpr int kBars = 24, kLevels = 6, kCubes = 16;
  Mesh mesh;
  const auto add = [&mesh](const Mesh& part) { mesh.insert(mesh.end(), part.begin(), part.end()); };
  for (int level = 0; level < kLevels; ++level) {
    const auto z = static_cast<float>(2 * level);
    for (int bar = 0; bar < kBars; ++bar) {
      const auto at = static_cast<float>(4 * bar);
      add(MakeBox({0, at, z}, {4 * kBars, at + 2, z + 1.25F}));
      add(MakeBox({at + 1, 0, z + 1}, {at + 3, 4 * kBars, z + 2.25F}));
    }
  }
  support::SteadyRandom random(7);
  for (int i = 0; i < kCubes; ++i) {
    for (int j = 0; j < kCubes; ++j) {
      const float x = 6.0F * static_cast<float>(i), y = 6.0F * static_cast<float>(j);
      const float z = 2 * kLevels + 1 + random.Next(10);
      add(MakeBox({x, y, z}, {x + 3, y + 3, z + 2 + random.Next(3)}));
    }
  }
  return mesh;
}

Workspace& ModelWorkspace(Model model, int resolution) {
  if (model == kSphere) return bench::SphereWorkspace(resolution);
  static Workspace* ws = [] {
    auto* made = new Workspace;
    support::PutMesh(*made, Woodpile());
    return made;
  }();
  return bench::FittedAt(*ws, resolution);
}

// Every layer's runs, built once per model and resolution.
const std::vector<LayerRuns>& BuiltLayers(Model model, int resolution) {
  static std::map<std::pair<int, int>, std::vector<LayerRuns>> built;
  std::vector<LayerRuns>& layers = built[{model, resolution}];
  if (layers.empty()) {
    support::DiscardSurface discard;
    Workspace& ws = ModelWorkspace(model, resolution);
    LayerViewsSink views(ws, Pictures{discard, discard, discard, discard});
    LayerRunsSink runs([&](LayerRuns layer) { layers.push_back(std::move(layer)); });
    RunBuild(ws, {&views, &runs}, {BuildMethod::Fast, 8});
  }
  return layers;
}

void Describe(benchmark::State& state, const std::vector<LayerRuns>& layers,
              const std::vector<int>& islands) {
  std::size_t runs = 0;
  for (const LayerRuns& layer : layers) runs += layer.AllRuns().size();
  std::int64_t islandCount = 0;
  for (int count : islands) islandCount += count;
  state.counters["layers"] = static_cast<double>(layers.size());
  state.counters["runs_per_layer"] = static_cast<double>(runs) / static_cast<double>(layers.size());
  state.counters["islands"] = static_cast<double>(islandCount);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(layers.size()));
  state.SetLabel(state.range(0) == kSphere ? "sphere" : "woodpile");
}

// One finder walks every layer in turn on one thread, as the window's
// browser does; items/s is layers a second.
void BM_FindEachLayer(benchmark::State& state) {
  const std::vector<LayerRuns>& layers = BuiltLayers(static_cast<Model>(state.range(0)), state.range(1));
  IslandFinder finder;
  std::vector<int> islands(layers.size());
  for (auto _ : state) {
    islands[0] = IslandFinder::OnPlatform(layers[0]).islands;
    for (std::size_t z = 1; z < layers.size(); ++z) {
      const LayerSupport support = finder.Find(layers[z - 1], layers[z]);
      islands[z] = support.islands;
      benchmark::DoNotOptimize(support.islandRuns.data());
    }
  }
  Describe(state, layers, islands);
}
BENCHMARK(BM_FindEachLayer)
    ->ArgNames({"model", "R"})
    ->Args({kSphere, 2000})
    ->Args({kWoodpile, 1000})
    ->Unit(benchmark::kMillisecond);

// One layer again and again, its runs and the layer below in cache: a layer
// of the sphere's lower half (leaning on its overhangs), one of its upper half
// (every run standing) and one of the woodpile.
void BM_FindOneLayer(benchmark::State& state) {
  const std::vector<LayerRuns>& layers = BuiltLayers(static_cast<Model>(state.range(0)), state.range(1));
  IslandFinder finder;
  const auto z = static_cast<std::size_t>(state.range(2));  // layer z + 1
  for (auto _ : state) {
    const LayerSupport support = finder.Find(layers[z - 1], layers[z]);
    benchmark::DoNotOptimize(support.islandRuns.data());
  }
  state.counters["runs"] = static_cast<double>(layers[z].AllRuns().size());
  state.counters["rows"] = static_cast<double>(layers[z].Rows());
}
BENCHMARK(BM_FindOneLayer)
    ->ArgNames({"model", "R", "index"})
    ->Args({kSphere, 2000, 500})
    ->Args({kSphere, 2000, 1500})
    ->Args({kWoodpile, 1000, 100})
    ->Unit(benchmark::kMicrosecond);

// The tool's way: every layer kept first, then the islands of all of them
// found at once on 8 threads.
void BM_FindIslandsOfTheStore(benchmark::State& state) {
  const std::vector<LayerRuns>& layers = BuiltLayers(static_cast<Model>(state.range(0)), state.range(1));
  LayerStore store;
  tbb::task_arena eightThreads(8);
  for (auto _ : state) {
    state.PauseTiming();
    store.Clear();
    for (const LayerRuns& layer : layers) store.Keep(layer);
    state.ResumeTiming();
    eightThreads.execute([&] { store.FindIslands(); });
  }
  const std::vector<std::int64_t> counts = store.IslandCounts();
  Describe(state, layers, std::vector<int>(counts.begin(), counts.end()));
}
BENCHMARK(BM_FindIslandsOfTheStore)
    ->ArgNames({"model", "R"})
    ->Args({kSphere, 2000})
    ->Args({kWoodpile, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace stlprep
