// Full-frame layer images and the print archive on a 3840 x 2400 display of
// 0.035 mm pixels: one frame of the middle of an 80 mm sphere; the whole
// job's 1600 layers (0.05 mm) as discs made in code, cut once, encoded on
// every core and added to an archive in layer order, then written, so that
// only the writing is timed; and the job itself, a 144000-facet sphere fitted
// at true size and built on every core, with and without the archive, in one
// run so that their ratio holds, with the process's peak memory.
#include <benchmark/benchmark.h>
#include <oneapi/tbb/parallel_for.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SphereSession.h"
#include "output/FramePng.h"
#include "output/LayerFrame.h"
#include "output/PrintArchive.h"
#include "output/PrintArchiveSink.h"
#include "preview/ModelPreview.h"
#include "preview/PixelImage.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/DisplayFit.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/Machines.h"

namespace stlprep {
namespace {

constexpr double kDiameter = 80;  // mm
constexpr double kPixel = 0.035;  // mm
constexpr double kLayer = 0.05;   // mm
constexpr int kLayers = 1600;
const int kCells = static_cast<int>(std::ceil(kDiameter / kPixel));  // 2286
const DisplayPlacement kCentred{(3840 - kCells) / 2, (2400 - kCells) / 2, kCells, kCells};

MachineProfile FourK() { return support::TestMachine(3840, 2400, kPixel); }

// The sphere's layer z cut at the middle of its slab: a disc in the part's box.
LayerRuns SphereLayer(int layerZ) {
  const double radius = kDiameter / 2;
  const double height = (layerZ - 0.5) * kLayer - radius;
  const double disc = std::sqrt(std::max(0.0, radius * radius - height * height)) / kPixel;
  const double centre = (kCells - 1) / 2.0;
  BitLayer layer;
  layer.Reset(layerZ, kCells, kCells);
  for (int y = 0; y < kCells; ++y) {
    const double dy = y - centre;
    if (std::fabs(dy) > disc) continue;
    const double half = std::sqrt(disc * disc - dy * dy);
    const int first = std::max(0, static_cast<int>(std::ceil(centre - half)));
    const int last = std::min(kCells - 1, static_cast<int>(std::floor(centre + half)));
    if (first <= last) layer.SetRun(y, first, last);
  }
  return LayerRuns(layer);
}

const std::vector<LayerRuns>& SphereLayers() {
  static const std::vector<LayerRuns> layers = [] {
    std::vector<LayerRuns> made(kLayers);
    tbb::parallel_for(0, kLayers, [&made](int i) { made[static_cast<std::size_t>(i)] = SphereLayer(i + 1); });
    return made;
  }();
  return layers;
}

void BM_MiddleFrame(benchmark::State& state) {
  const LayerRuns& layer = SphereLayers()[kLayers / 2];
  const LayerFrame frame = FrameOf(FourK(), kCentred);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodeFramePng(frame, layer).size();
  state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_MiddleFrame)->Unit(benchmark::kMicrosecond);

void BM_SphereJobArchive(benchmark::State& state) {
  const std::vector<LayerRuns>& layers = SphereLayers();
  const MachineProfile machine = FourK();
  const LayerFrame frame = FrameOf(machine, kCentred);
  const std::string path = (std::filesystem::temp_directory_path() / "stlprep-bench-sphere.zip").string();
  const PixelImage stack(257, 249);
  std::vector<std::string> images(layers.size());
  for (auto _ : state) {
    PrintArchive archive(path, machine);
    tbb::parallel_for(std::size_t{0}, layers.size(),
                      [&](std::size_t i) { images[i] = EncodeFramePng(frame, layers[i]); });
    for (std::size_t i = 0; i < layers.size(); ++i) {
      archive.AddLayer(static_cast<int>(i) + 1, std::move(images[i]), layers[i].Count());
    }
    const Result<> written = archive.Finish(stack, "{}\n", 0);
    if (!written.Ok()) state.SkipWithError(written.Why().english.c_str());
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_SphereJobArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2 * 240 * (301 - 1) = 144000 facets, 80 mm across.
Workspace& TrueSizeSphere() {
  static Workspace* ws = [] {
    auto* made = new Workspace;
    support::PutMesh(*made, support::MakeSphere({0, 0, 0}, kDiameter / 2, 301, 240));
    made->Machine = FourK();
    return made;
  }();
  return *ws;
}

// range(0): 0 the build alone (the views drawn, the runs kept, as the tool
// does), 1 the same build written as a print archive.
void BM_TrueSizeSphereJob(benchmark::State& state) {
  const bool archived = state.range(0) == 1;
  Workspace& ws = TrueSizeSphere();
  auto window = std::make_unique<bench::WindowSurfaces>();
  FitZone(ws);
  Show3D(ws, window->pictures);
  const std::string path = (std::filesystem::temp_directory_path() / "stlprep-bench-job.zip").string();
  const Result<DisplayPlacement> placement = PlaceOnDisplay(ws);
  if (!placement.Ok()) {
    state.SkipWithError(placement.Why().english.c_str());
    return;
  }
  const LayerFrame frame = FrameOf(*ws.Machine, placement.Value());
  BuildResult result = BuildOutcome{};
  for (auto _ : state) {
    LayerStore kept;
    PrintArchive archive(path, *ws.Machine);
    LayerViewsSink views(ws, window->pictures);
    LayerRunsSink runs([&kept](LayerRuns layer) { kept.Keep(std::move(layer)); });
    PrintArchiveSink images(archive, frame, runs);
    result = RunBuild(ws, {&views, &runs, archived ? &images : nullptr}, {BuildMethod::Fast, 0});
    if (archived && result.Ok()) {
      const Result<> written = archive.Finish(window->picture4, "{}\n", 0);
      if (!written.Ok()) state.SkipWithError(written.Why().english.c_str());
    }
  }
  if (!result.Ok()) {
    state.SkipWithError(result.Why().english.c_str());
    return;
  }
  state.counters["layers"] = result.Value().layersBuilt;
  state.counters["peak_MB"] = bench::PeakMemoryMegabytes();
  if (archived) state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
  state.SetLabel(archived ? "written as an archive" : "build alone");
}
BENCHMARK(BM_TrueSizeSphereJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace stlprep
