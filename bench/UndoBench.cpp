// Undo as the window does it on a sphere of 1.5 million facets: the table as
// read put back and the remaining steps replayed with the preview, after 1, 4
// and 16 mirrors and turns, beside reading the same file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "model/FitZone.h"
#include "model/ModelHistory.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/PreviewSnapshots.h"
#include "preview/StepReplay.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

namespace {

using namespace stlprep;

constexpr int kRings = 751;
constexpr int kSegments = 1000;  // 2 * 1000 * 750 = 1.5 million facets

const std::string& SphereFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "stlprep-undo-bench.stl").string();
    support::WriteFile(file, support::BinaryStlBytes(support::MakeSphere({3, 1, 2}, 40, kRings, kSegments)));
    return file;
  }();
  return path;
}

void BM_ReadModel(benchmark::State& state) {
  static Workspace ws;
  for (auto _ : state) {
    const StlReadResult read = ReadStl(ws, SphereFile());
    if (!read.Ok()) state.SkipWithError(read.Why().english.c_str());
    benchmark::DoNotOptimize(ws.FacetCount);
  }
  state.counters["facets"] = ws.FacetCount;
}
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);

// A button's transform as the window does it: the transform, the fit, the preview.
void DoByHand(Workspace& ws, const Pictures& pictures, Transform transform) {
  ApplyTransform(ws, transform);
  FitZone(ws);
  Show3D(ws, pictures);
}

// range(0) steps done after the load, then the last one taken back as the
// window does (the table put back and the steps replayed, the kept pictures
// shown); it is done again outside the timing so that every round takes back
// the same step.
void BM_UndoOneStep(benchmark::State& state) {
  static Workspace ws;
  support::WindowSurfaces surfaces;
  ModelHistory history;
  if (!ReadStl(ws, SphereFile()).Ok()) state.SkipWithError("the sphere was not read");
  history.Loaded(ws);
  FitZone(ws);
  Show3D(ws, surfaces.pictures);
  const WindowPictures pictures{&surfaces.picture1, &surfaces.picture2, &surfaces.picture3,
                                &surfaces.picture4};
  PreviewSnapshots previews;
  previews.Keep(1, pictures);
  for (int step = 0; step < state.range(0); ++step) {
    const Transform transform = kAllTransforms[static_cast<std::size_t>(step) % kAllTransforms.size()];
    history.Transformed(transform);
    DoByHand(ws, surfaces.pictures, transform);
    previews.Keep(FitCount(history.Steps()), pictures);
  }
  for (auto _ : state) {
    if (!history.Undo(ws)) state.SkipWithError("nothing was taken back");
    const ModelSteps& steps = history.Steps();
    ReplayTable(ws, steps);
    if (!previews.Restore(FitCount(steps), pictures)) state.SkipWithError("no pictures kept");
    SetResolutionsSinceLastFit(ws, surfaces.pictures, steps);
    benchmark::DoNotOptimize(ws.MaxZ);
    state.PauseTiming();
    DoByHand(ws, surfaces.pictures, *history.Redo());
    previews.Keep(FitCount(history.Steps()), pictures);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoOneStep)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
