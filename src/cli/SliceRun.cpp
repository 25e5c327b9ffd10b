// The headless run. Every core call is the one the window makes for the same
// clicks; what the window only shows, this run writes out.
#include "cli/SliceRun.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/ModelInput.h"
#include "cli/ProgressBar.h"
#include "cli/SliceOptions.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "output/AtomicFile.h"
#include "output/LayerImages.h"
#include "output/LayerPng.h"
#include "output/PngWriter.h"
#include "output/SliceFolder.h"
#include "output/SummaryJson.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/DisplayFit.h"
#include "slicing/LayerHandOff.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerStore.h"

namespace stlprep {
namespace {

constexpr int kSignalExitBase = 128;

// The four window surfaces at K times their pixel sizes.
struct ViewSurfaces {
  explicit ViewSurfaces(int scale)
      : top(kPicture1Size.width * scale, kPicture1Size.height * scale),
        layer(kPicture2Size.width * scale, kPicture2Size.height * scale),
        wireframe(kPicture3Size.width * scale, kPicture3Size.height * scale),
        stack(kPicture4Size.width * scale, kPicture4Size.height * scale) {}

  Pictures AsPictures() { return Pictures{top, layer, wireframe, stack}; }

  RasterSurface top, layer, wireframe, stack;
};

// Where the run stands; `exitStatus` is final once it is not success.
struct RunState {
  const SliceOptions& options;
  const SliceStreams& streams;
  const std::function<int()>& stopSignal;
  int exitStatus = kExitSuccess;

  bool Failed(const std::string& message) {
    streams.err << "stlprep-slice: " << message << "\n";
    exitStatus = kExitFailure;
    return false;
  }
  bool StopAsked() {
    if (int signal = stopSignal(); signal != 0) exitStatus = kSignalExitBase + signal;
    return exitStatus != kExitSuccess;
  }
  std::string OutputPath(const std::string& name) const {
    return (std::filesystem::path(options.outputFolder) / name).string();
  }
};

// The window's sequence: the fit and the preview after the load, then for
// each mirror or turn button the transform, the fit and the preview.
void FitAndTransform(Workspace& ws, const Pictures& pictures, const SliceOptions& options) {
  FitZone(ws);
  Show3D(ws, pictures);
  for (Transform transform : options.transforms) {
    ApplyTransform(ws, transform);
    FitZone(ws);
    Show3D(ws, pictures);
  }
}

bool MakeOutputFolder(RunState& state) {
  std::error_code error;
  std::filesystem::create_directories(state.options.outputFolder, error);
  if (!error && std::filesystem::is_directory(state.options.outputFolder, error)) return true;
  return state.Failed("cannot make the output folder " + state.options.outputFolder +
                      (error ? ": " + error.message() : ": not a folder"));
}

BuildSettings SettingsOf(const SliceOptions& options) {
  return {options.reference ? BuildMethod::Reference : BuildMethod::Fast, options.threads};
}

// A layer's image as the thread that cut the layer leaves it: written and
// closed under its temporary name (or why it could not be), so that only the
// rename waits for the layer order. One never taken, cut ahead of a stop,
// takes its temporary with it.
struct StagedImage {
  std::unique_ptr<AtomicFile> file;
  std::string error;
};

StagedImage StageLayerImage(const RunState& state, const BitLayer& layer) {
  StagedImage staged{std::make_unique<AtomicFile>(state.OutputPath(LayerFileName(layer.LayerZ()))), {}};
  staged.error = StageEncodedPng(*staged.file, EncodeLayerPng(layer));
  return staged;
}

// Makes the layer's staged image appear, and writes its islands image when
// asked. Empty on success, else why not.
std::string WriteLayerFiles(const RunState& state, StagedImage staged, const LayerStore& kept, int layerZ) {
  assert(staged.file != nullptr);  // every layer is staged where it was cut, before it is handed on
  std::string error = staged.error;
  if (error.empty() && !staged.file->Commit()) error = staged.file->Error();
  if (error.empty() && state.options.islands) {
    error = WriteIslandImage(state.OutputPath(IslandFileName(layerZ)), kept.Layer(layerZ),
                             state.options.minIslandCells);
  }
  return error;
}

// Cuts every layer; each finished layer is counted, kept, written when there
// is a folder, shown on the progress bar, and is the point where a stop is
// taken. The layer images and runs are made, and the images written under
// temporary names, on the threads that cut the layers; only keeping the runs
// and renaming the images waits for the layer order, and the
// islands are found at the end on every core unless their images are asked
// for layer by layer.
bool BuildLayers(RunState& state, Workspace& ws, const Pictures& pictures, SliceSummary& summary) {
  LayerStore kept;
  ProgressBar progress(state.streams.progress, static_cast<int>(ws.MaxZ));
  const bool writeImages = !state.options.outputFolder.empty();
  LayerHandOff<StagedImage> images;
  LayerHandOff<LayerRuns> runs;
  std::string writeError;
  BuildHooks hooks;
  hooks.layerBuilt = [&](const BitLayer& layer) {
    if (writeImages) images.Put(layer.LayerZ(), StageLayerImage(state, layer));
    runs.Put(layer.LayerZ(), LayerRuns(layer));
  };
  hooks.layerDone = [&](const BitLayer& layer) {
    kept.Keep(runs.Take(layer.LayerZ()));
    if (writeImages) {
      if (state.options.islands) kept.FindIslands();
      writeError = WriteLayerFiles(state, images.Take(layer.LayerZ()), kept, layer.LayerZ());
      if (!writeError.empty()) return false;
    }
    progress.LayerDone(layer.LayerZ());
    return !state.StopAsked();
  };
  BuildResult result = RunBuild(ws, pictures, hooks, SettingsOf(state.options));
  progress.Finish();
  kept.FindIslands();
  AddLayers(summary, kept, state.options.minIslandCells);
  if (!writeError.empty()) return state.Failed(writeError);
  if (result.end == BuildEnd::Refused) return state.Failed(result.message);
  return !state.StopAsked();
}

// Each view written is a point where a stop is taken, as each layer is.
bool WriteViews(RunState& state, const ViewSurfaces& surfaces) {
  const ViewImages views = NamedViews(surfaces.top, surfaces.layer, surfaces.wireframe, surfaces.stack);
  for (const auto& [name, surface] : views) {
    if (std::string error = WriteSurfacePng(state.OutputPath(name), *surface); !error.empty()) {
      return state.Failed(error);
    }
    if (state.StopAsked()) return false;
  }
  return true;
}

// A true-size model that leaves its machine's display is refused before the
// output folder is made or a layer is cut.
bool FitsTheMachine(RunState& state, const Workspace& ws) {
  if (!ws.Machine) return true;
  const Result<DisplayPlacement> placement = PlaceOnDisplay(ws);
  return placement.Ok() || state.Failed(ModelName(state.options.modelPath) + ": " + placement.Why().english);
}

bool DeliverSummary(RunState& state, const SliceSummary& summary) {
  std::string json = SummaryJson(summary);
  if (state.options.outputFolder.empty()) {
    state.streams.out << json << std::flush;
    return state.streams.out ? true : state.Failed("cannot write the summary to standard output");
  }
  std::string error = WriteFileAtomically(state.OutputPath("summary.json"), json);
  return error.empty() ? true : state.Failed(error);
}

}  // namespace

int RunSlice(const SliceOptions& options, const SliceStreams& streams,
             const std::function<int()>& stopSignal) {
  RunState state{options, streams, stopSignal};
  auto ws = std::make_unique<Workspace>();
  if (const Result<AcceptedResolution> parse = SetResolution(*ws, options.resolution); !parse.Ok()) {
    streams.err << "stlprep-slice: " << BadResolution(options.resolution, parse.Why()) << "\n";
    return kExitUsage;
  }
  ws->Machine = options.machine;
  ws->FileUnit = options.fileUnit;
  StlReadResult read = LoadModel(*ws, options.modelPath, streams.input);
  if (!read.ok) {
    // A stop while waiting for standard input ends the run as a stop.
    if (!state.StopAsked()) state.Failed(ModelName(options.modelPath) + ": " + read.message);
    return state.exitStatus;
  }
  ViewSurfaces surfaces(options.viewScale);
  const Pictures pictures = surfaces.AsPictures();
  FitAndTransform(*ws, pictures, options);
  if (!FitsTheMachine(state, *ws)) return state.exitStatus;
  SliceSummary summary = FitSummary(read.statusText, *ws, options.transforms);

  bool going = !state.StopAsked();
  if (going && !options.outputFolder.empty()) going = MakeOutputFolder(state);
  if (going && options.layers) going = BuildLayers(state, *ws, pictures, summary);
  if (going && options.views) going = WriteViews(state, surfaces);
  if (going) DeliverSummary(state, summary);
  return state.exitStatus;
}

}  // namespace stlprep
