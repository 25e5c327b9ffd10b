// The 4K print job built alone: a 144000-facet sphere of 80 mm on a 3840 x
// 2400 display of 0.035 mm pixels at 0.05 mm layers (2286 x 2286 pixels, 1600
// layers), cut on every core with nothing attached and with the runs kept as
// the tool keeps them; and the fit at true size; the process's peak memory.
#include <benchmark/benchmark.h>

#include <memory>

#include "SphereSession.h"
#include "model/FitZone.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerStore.h"
#include "support/Machines.h"

namespace stlprep {
namespace {

// 2 * 240 * (301 - 1) facets.
constexpr int kRings = 301;
constexpr int kSegments = 240;

const support::Mesh& JobMesh() {
  static const support::Mesh mesh = support::MakeSphere({0, 0, 0}, 40, kRings, kSegments);
  return mesh;
}

// The sphere as read, the machine set; each call fits it afresh.
Workspace& JobWorkspace() {
  static Workspace* ws = [] {
    auto* made = new Workspace;
    made->Machine = support::TestMachine(3840, 2400, 0.035);
    return made;
  }();
  support::PutMesh(*ws, JobMesh());
  FitZone(*ws);
  return *ws;
}

void Report(benchmark::State& state, const BuildResult& result, const Workspace& ws) {
  if (!result.Ok() || result.Value().end != BuildEnd::Finished)
    state.SkipWithError("the build did not finish");
  state.counters["layers"] = result.Ok() ? result.Value().layersBuilt : 0;
  state.counters["columns"] = ws.MaxX + 1;
  state.counters["peak_MB"] = bench::PeakMemoryMegabytes();
}

void BM_BuildJobAlone(benchmark::State& state) {
  Workspace& ws = JobWorkspace();
  BuildResult result = BuildOutcome{};
  for (auto _ : state) {
    result = RunBuild(ws, {}, {BuildMethod::Fast, 0});
    benchmark::DoNotOptimize(result);
  }
  Report(state, result, ws);
}

void BM_BuildJobKeepingRuns(benchmark::State& state) {
  Workspace& ws = JobWorkspace();
  BuildResult result = BuildOutcome{};
  for (auto _ : state) {
    LayerStore kept;
    LayerRunsSink runs([&kept](LayerRuns layer) { kept.Keep(std::move(layer)); });
    result = RunBuild(ws, {&runs}, {BuildMethod::Fast, 0});
    benchmark::DoNotOptimize(kept);
  }
  Report(state, result, ws);
}

void BM_FitJobAtTrueSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(JobWorkspace().MaxZ);
}

BENCHMARK(BM_FitJobAtTrueSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildJobAlone)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BuildJobKeepingRuns)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace stlprep
