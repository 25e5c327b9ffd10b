// Layer build of a 150000-facet closed sphere at R = 200 and R = 1000, drawn
// onto surfaces that discard everything or onto pixel buffers of the window's
// sizes: the whole build, the time per layer and the program's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BuildRun.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// 2 * 250 * (301 - 1) = 150000 facets, the table's capacity.
constexpr int kRings = 301;
constexpr int kSegments = 250;

enum SurfaceKind { kDiscard, kRaster };

// One session's state, made once: a fresh table per benchmark would only
// measure the allocation.
Workspace& SphereWorkspace() {
  static Workspace* ws = [] {
    auto* made = new Workspace;
    testing::PutMesh(*made, testing::MakeSphere({0, 0, 0}, 50, kRings, kSegments));
    return made;
  }();
  return *ws;
}

void FitAtResolution(Workspace& ws, int resolution) {
  ws.ResX = ws.ResY = ws.ResZ = std::to_string(resolution);
  FitZone(ws);
}

double PeakMemoryMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

struct WindowSurfaces {
  RasterSurface picture1{kPicture1Size.width, kPicture1Size.height};
  RasterSurface picture2{kPicture2Size.width, kPicture2Size.height};
  RasterSurface picture3{kPicture3Size.width, kPicture3Size.height};
  RasterSurface picture4{kPicture4Size.width, kPicture4Size.height};
  Pictures pictures{picture1, picture2, picture3, picture4};
};

void BM_BuildSphere(benchmark::State& state) {
  const int resolution = static_cast<int>(state.range(0));
  const auto kind = static_cast<SurfaceKind>(state.range(1));
  Workspace& ws = SphereWorkspace();
  FitAtResolution(ws, resolution);

  testing::DiscardSurface discard;
  Pictures discarding{discard, discard, discard, discard};
  auto window = std::make_unique<WindowSurfaces>();
  // The window's surfaces get their scales from the preview, as after a load.
  if (kind == kRaster) Show3D(ws, window->pictures);
  const Pictures& pictures = kind == kRaster ? window->pictures : discarding;

  BuildResult result;
  for (auto _ : state) {
    result = RunBuild(ws, pictures, BuildHooks{});
    benchmark::DoNotOptimize(result);
  }
  if (result.end != BuildEnd::Finished) state.SkipWithError("the build did not finish");
  state.counters["layers"] = result.layersBuilt;
  state.counters["per_layer"] =
      benchmark::Counter(static_cast<double>(result.layersBuilt),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = PeakMemoryMegabytes();
  state.SetLabel(kind == kRaster ? "window pixel buffers" : "discarding surfaces");
}

BENCHMARK(BM_BuildSphere)
    ->ArgNames({"R", "raster"})
    ->Args({200, kDiscard})
    ->Args({200, kRaster})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSphere)
    ->ArgNames({"R", "raster"})
    ->Args({1000, kDiscard})
    ->Args({1000, kRaster})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace stlprep
