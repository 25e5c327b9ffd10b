// Layer builds of a 150000-facet closed sphere, measured in one run so their
// ratios hold: the fast build on 1 and 8 threads and the reference beside it,
// against the floor of writing R^3 bytes and, at R = 200, against reading and
// fitting the same sphere from its file; the process's peak memory as it goes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SphereSession.h"
#include "model/FitZone.h"
#include "model/StlReader.h"
#include "preview/ModelPreview.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"

namespace stlprep {
namespace {

enum SurfaceKind { kDiscard, kRaster };

// range(0): R; range(1): the surfaces; range(2): 0 the reference, else the
// fast build's threads, -1 for every core (the build's default, as the window
// and the tool run it).
void BM_BuildSphere(benchmark::State& state) {
  const int resolution = static_cast<int>(state.range(0));
  const auto kind = static_cast<SurfaceKind>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  Workspace& ws = bench::SphereWorkspace(resolution);

  support::DiscardSurface discard;
  Pictures discarding{discard, discard, discard, discard};
  auto window = std::make_unique<bench::WindowSurfaces>();
  // The window's surfaces get their scales from the preview, as after a load.
  if (kind == kRaster) Show3D(ws, window->pictures);
  const Pictures& pictures = kind == kRaster ? window->pictures : discarding;
  const BuildSettings settings{threads == 0 ? BuildMethod::Reference : BuildMethod::Fast, threads};

  BuildResult result = BuildOutcome{};
  for (auto _ : state) {
    LayerViewsSink views(ws, pictures);
    result = RunBuild(ws, {&views}, settings);
    benchmark::DoNotOptimize(result);
  }
  if (result.Value().end != BuildEnd::Finished) state.SkipWithError("the build did not finish");
  state.counters["layers"] = result.Value().layersBuilt;
  state.counters["per_layer"] =
      benchmark::Counter(static_cast<double>(result.Value().layersBuilt),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = bench::PeakMemoryMegabytes();
  state.SetLabel(std::string(threads == 0 ? "reference" : "fast") + ", " +
                 (kind == kRaster ? "window pixel buffers" : "discarding surfaces"));
}

// The floor the fast build is held to: R^3 bytes written, an R^2 layer
// buffer cleared R times.
void BM_WriteCubeOfBytes(benchmark::State& state) {
  const auto resolution = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> layer(resolution * resolution);
  for (auto _ : state) {
    for (std::size_t z = 0; z < resolution; ++z) {
      std::memset(layer.data(), static_cast<int>(z & 0xFF), layer.size());
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(layer.data());
  }
}

// What the build at R = 200 is held to: reading the sphere's file and fitting it.
void BM_ReadAndFitSphere(benchmark::State& state) {
  static const std::string path = [] {
    std::string made = support::TempPath("build-bench-sphere.stl");
    support::WriteFile(made, support::BinaryStlBytes(bench::SphereMesh()));
    return made;
  }();
  static Workspace ws;
  ws.ResX = ws.ResY = ws.ResZ = "200";
  for (auto _ : state) {
    if (!ReadStl(ws, path).Ok()) state.SkipWithError("the sphere's file was refused");
    FitZone(ws);
    benchmark::DoNotOptimize(ws.MaxZ);
  }
}

BENCHMARK(BM_WriteCubeOfBytes)->ArgName("R")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndFitSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSphere)
    ->ArgNames({"R", "raster", "threads"})
    ->Args({200, kRaster, 1})
    ->Args({200, kRaster, 8})
    ->Args({200, kRaster, -1})
    ->Args({200, kDiscard, 0})
    ->Args({200, kRaster, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSphere)
    ->ArgNames({"R", "raster", "threads"})
    ->Args({2000, kRaster, 1})
    ->Args({2000, kRaster, 8})
    ->Args({2000, kDiscard, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_BuildSphere)
    ->ArgNames({"R", "raster", "threads"})
    ->Args({1000, kRaster, 8})
    ->Args({1000, kRaster, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace stlprep
