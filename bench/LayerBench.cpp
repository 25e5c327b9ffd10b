// One thread's layers of a 150000-facet sphere at R = 200 and 2000: the fast
// cut alone, the fast cut with both views on the window's pixel buffers, the
// reference procedures beside them, and writing R^3 bytes as the yardstick.
// Cells are the model's extent, (MaxX + 1) x (MaxY + 1), for every layer cut.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "SphereSession.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/FastLayer.h"
#include "slicing/LayerSource.h"
#include "slicing/LayerViews.h"
#include "slicing/LayerViewsFast.h"
#include "slicing/ReferenceLayers.h"
#include "support/DiscardSurface.h"

namespace stlprep {
namespace {

std::int64_t CellsPerLayer(const Workspace& ws) {
  return static_cast<std::int64_t>(ws.MaxX + 1) * static_cast<std::int64_t>(ws.MaxY + 1);
}

void Report(benchmark::State& state, const Workspace& ws, int layers) {
  state.SetItemsProcessed(state.iterations() * layers * CellsPerLayer(ws));
  state.counters["layers"] = layers;
  state.counters["per_layer"] =
      benchmark::Counter(layers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every layer cut, and with `views` drawn on the window's pixel buffers too.
void TimeFastLayers(benchmark::State& state, bool views) {
  Workspace& ws = bench::SphereWorkspace(static_cast<int>(state.range(0)));
  auto window = std::make_unique<bench::WindowSurfaces>();
  if (views) Show3D(ws, window->pictures);
  const LayerSource source(ws);
  LayerScratch scratch(source);
  BitLayer layer;
  for (auto _ : state) {
    for (int layerZ = 1; layerZ <= source.LastLayer(); ++layerZ) {
      BuildLayerFast(source, layerZ, scratch, layer);
      if (views) DrawLayerViewsFast(ws, layer, window->pictures);
      // Read as the sinks read a cut layer, keeping its listing of runs.
      benchmark::DoNotOptimize(std::as_const(layer).Row(0));
    }
  }
  Report(state, ws, source.LastLayer());
}

void BM_FastCut(benchmark::State& state) { TimeFastLayers(state, false); }
void BM_FastCutAndViews(benchmark::State& state) { TimeFastLayers(state, true); }

// Only the views, of a layer cut once: the middle of the sphere, its widest.
// range(1): 0 both views, 2 only the top view, 4 only the pile, the other
// picture thrown away.
void BM_FastViewsOfTheWidestLayer(benchmark::State& state) {
  Workspace& ws = bench::SphereWorkspace(static_cast<int>(state.range(0)));
  auto window = std::make_unique<bench::WindowSurfaces>();
  Show3D(ws, window->pictures);
  const LayerSource source(ws);
  LayerScratch scratch(source);
  BitLayer layer;
  BuildLayerFast(source, source.LastLayer() / 2, scratch, layer);
  support::DiscardSurface discard;
  const int only = static_cast<int>(state.range(1));
  DrawingSurface& top = only == 4 ? static_cast<DrawingSurface&>(discard) : window->picture2;
  DrawingSurface& pile = only == 2 ? static_cast<DrawingSurface&>(discard) : window->picture4;
  const Pictures pictures{window->picture1, top, window->picture3, pile};
  for (auto _ : state) DrawLayerViewsFast(ws, layer, pictures);
  state.counters["filled"] = static_cast<double>(layer.Count());
  Report(state, ws, 1);
}

void BM_LayerSource(benchmark::State& state) {
  Workspace& ws = bench::SphereWorkspace(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const LayerSource source(ws);
    benchmark::DoNotOptimize(source.CandidatesOf(1).data());
  }
}

// Every layer at R = 200; at R = 2000, every 50th layer (the whole run takes
// minutes), so that the cells per second compare.
void BM_Reference(benchmark::State& state) {
  const int resolution = static_cast<int>(state.range(0));
  Workspace& ws = bench::SphereWorkspace(resolution);
  auto window = std::make_unique<bench::WindowSurfaces>();
  Show3D(ws, window->pictures);
  const int stride = resolution > 1000 ? 50 : 1;
  int layers = 0;
  for (auto _ : state) {
    layers = 0;
    for (int layerZ = 1; layerZ <= static_cast<int>(ws.MaxZ); layerZ += stride, ++layers) {
      BuildLayerReference(ws, layerZ);
      DrawLayerViews(ws, window->pictures);
    }
  }
  Report(state, ws, layers);
}

// R^3 bytes: an R^2 buffer written R times.
void BM_WriteCubeOfBytes(benchmark::State& state) {
  const auto resolution = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> layer(resolution * resolution);
  for (auto _ : state) {
    for (std::size_t z = 0; z < resolution; ++z) {
      std::memset(layer.data(), static_cast<int>(z), layer.size());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(resolution * resolution * resolution));
}

BENCHMARK(BM_LayerSource)->ArgName("R")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastCut)->ArgName("R")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastViewsOfTheWidestLayer)
    ->ArgNames({"R", "only"})
    ->ArgsProduct({{200, 2000}, {0, 2, 4}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastCutAndViews)->ArgName("R")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCubeOfBytes)->ArgName("R")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->ArgName("R")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace stlprep
