// The headless run. Every core call is the one the window makes for the same
// clicks; what the window only shows, this run writes out.
#include "cli/SliceRun.h"

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "cli/ModelInput.h"
#include "cli/ProgressBar.h"
#include "cli/SliceOptions.h"
#include "cli/StepsFile.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "output/AtomicFile.h"
#include "output/LayerFrame.h"
#include "output/LayerImages.h"
#include "output/LayerPngSink.h"
#include "output/PngWriter.h"
#include "output/PrintArchive.h"
#include "output/PrintArchiveSink.h"
#include "output/SliceFileNames.h"
#include "output/SliceFolder.h"
#include "output/StagedFolder.h"
#include "output/SummaryJson.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "preview/StepReplay.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/DisplayFit.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerTally.h"
#include "slicing/LayerViewsSink.h"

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
  // The print archive of an --output FILE.zip, written once the build is done.
  std::unique_ptr<PrintArchive> archive;
  // The output folder's files until the run has written them all; a run that
  // ends early leaves the folder as it was.
  std::unique_ptr<StagedFolder> staged;

  bool Failed(const std::string& message) {
    streams.err << "stlprep-slice: " << message << "\n";
    exitStatus = kExitFailure;
    return false;
  }
  // A refusal of writing a staged file, naming the file in the output folder.
  bool FailedWriting(const Result<>& written) { return Failed(staged->AsInTarget(written).Why().english); }
  bool StopAsked() {
    if (int signal = stopSignal(); signal != 0) exitStatus = kSignalExitBase + signal;
    return exitStatus != kExitSuccess;
  }
  std::string OutputPath(const std::string& name) const { return staged->StagedPath(name); }
};

// What to replay after the load: the steps file's, or those of -r and -t.
Result<ModelSteps> StepsToReplay(const SliceOptions& options, const Workspace& ws) {
  if (options.stepsFile.empty()) return StepsOf(ws.ResX, options.transforms);
  return ReadStepsFile(options.stepsFile);
}

// The pictures are written with --views, and the pile as an archive's
// thumbnails; no other run draws the preview, only fits and turns.
bool WritesPictures(const SliceOptions& options) { return options.views || WritesArchive(options); }

void ReplayOnPictures(const SliceOptions& options, Workspace& ws, const Pictures& pictures,
                      const ModelSteps& steps) {
  ReplayTable(ws, steps);
  if (WritesPictures(options)) Show3D(ws, pictures);
  SetResolutionsSinceLastFit(ws, pictures, steps);
}

bool StageOutputFolder(RunState& state) {
  state.staged = std::make_unique<StagedFolder>(state.options.outputFolder, IsSliceFileName);
  return state.staged->Ready().Ok() || state.Failed(state.staged->Ready().Why().english);
}

BuildSettings SettingsOf(const SliceOptions& options) {
  return {options.reference ? BuildMethod::Reference : BuildMethod::Fast, options.threads};
}

// A true-size build's layer images are the machine's whole display, the part
// where FitsTheMachine found it a place.
std::optional<LayerFrame> FrameOfBuild(const Workspace& ws) {
  if (!ws.Machine) return std::nullopt;
  const Result<DisplayPlacement> placement = PlaceOnDisplay(ws);
  assert(placement.Ok());
  return FrameOf(*ws.Machine, placement.Value());
}

// Cuts every layer; each finished layer is counted, its images written when
// there is a folder, shown on the progress bar, and is the point where a stop
// is taken. The runs are made, and the layer images encoded and written under
// temporary names, on the threads that cut the layers, and so are the
// islands counted for the summary; only renaming the images waits for the
// layer order, unless the islands images are asked for layer by layer.
bool BuildLayers(RunState& state, Workspace& ws, const Pictures& pictures, SliceSummary& summary) {
  ProgressBar progress(state.streams.progress, static_cast<int>(ws.MaxZ));
  const bool writeImages = !state.options.outputFolder.empty() && !state.archive;
  const bool islandImages = writeImages && state.options.islands;
  const std::optional<LayerFrame> frame = FrameOfBuild(ws);
  // Every layer is kept, its islands found as it comes, only for its islands
  // image; for the summary's counts a tally counts the layers as they are
  // cut, holding only those in flight.
  LayerStore kept;
  LayerTally tally(state.options.minIslandCells);

  // The views are drawn only as far as the run writes them: the pile and the
  // last layer's view for --views, the pile alone for an archive's thumbnails.
  std::optional<LayerViewsSink> views;
  if (WritesPictures(state.options)) {
    views.emplace(ws, pictures, state.options.views ? LayerViewDrawn::LastLayer : LayerViewDrawn::Never);
  }
  // The runs are made for the images and the archive, and kept for the
  // islands images, which are written only beside the images.
  LayerRunsSink runs([&](LayerRuns layer) {
    if (islandImages) kept.Add(std::move(layer));
  });
  const bool makesRuns = writeImages || state.archive != nullptr;
  LayerPngSink images(writeImages ? state.staged->StagingFolder() : std::string(), runs, frame);
  std::optional<PrintArchiveSink> archived;
  if (state.archive) archived.emplace(*state.archive, *frame, runs);
  Result<> islandsWritten = Done{};
  LayerCallbacks islands;
  islands.inOrder = [&](const BitLayer& layer) {
    islandsWritten = WriteIslandImage(state.OutputPath(IslandFileName(layer.LayerZ())),
                                      kept.Layer(layer.LayerZ()), state.options.minIslandCells);
    return islandsWritten.Ok();
  };
  islands.inOrderReadsCells = false;
  // The islands images keep every layer, and the summary counts them; else
  // the tally counts them.
  LayerSink* const counting = islandImages ? static_cast<LayerSink*>(&islands) : &tally;
  LayerCallbacks stop;
  stop.inOrder = [&](const BitLayer& layer) {
    progress.LayerDone(layer.LayerZ());
    return !state.StopAsked();
  };
  stop.inOrderReadsCells = false;
  BuildResult result =
      RunBuild(ws,
               {views ? &*views : nullptr, makesRuns ? &runs : nullptr, writeImages ? &images : nullptr,
                archived ? &*archived : nullptr, counting, &stop},
               SettingsOf(state.options));
  progress.Finish();
  if (islandImages) {
    AddLayers(summary, kept, state.options.minIslandCells);
  } else {
    AddLayers(summary, tally);
  }
  if (!images.Written().Ok()) return state.FailedWriting(images.Written());
  if (archived && !archived->Written().Ok()) return state.Failed(archived->Written().Why().english);
  if (!islandsWritten.Ok()) return state.FailedWriting(islandsWritten);
  if (!result.Ok()) return state.Failed(result.Why().english);
  return !state.StopAsked();
}

// Each view written is a point where a stop is taken, as each layer is.
bool WriteViews(RunState& state, const ViewSurfaces& surfaces) {
  const ViewImages views = NamedViews(surfaces.top, surfaces.layer, surfaces.wireframe, surfaces.stack);
  for (const auto& [name, image] : views) {
    if (Result<> written = WriteImagePng(state.OutputPath(name), *image); !written.Ok()) {
      return state.FailedWriting(written);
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

// The summary goes into the archive, the archive's last entry, which is then
// written and appears; or it is the folder's last file, and then the folder's
// files appear, the earlier run's files of the same kind gone.
bool DeliverSummary(RunState& state, const SliceSummary& summary, const PixelImage& stack) {
  std::string json = SummaryJson(summary);
  if (state.archive) {
    const Result<> written = state.archive->Finish(stack, std::move(json), std::time(nullptr));
    return written.Ok() ? true : state.Failed(written.Why().english);
  }
  if (state.options.outputFolder.empty()) {
    state.streams.out << json << std::flush;
    return state.streams.out ? true : state.Failed("cannot write the summary to standard output");
  }
  const Result<> written = WriteFileAtomically(state.OutputPath(kSummaryFileName), json);
  if (!written.Ok()) return state.FailedWriting(written);
  const Result<> committed = state.staged->Commit();
  return committed.Ok() ? true : state.Failed(committed.Why().english);
}

}  // namespace

int RunSlice(const SliceOptions& options, const SliceStreams& streams,
             const std::function<int()>& stopSignal) {
  // A run on N threads takes N cores: the load's shell analysis and the
  // islands at the end as much as the cut.
  std::optional<tbb::global_control> threadLimit;
  if (options.threads > 0) {
    threadLimit.emplace(tbb::global_control::max_allowed_parallelism,
                        static_cast<std::size_t>(options.threads));
  }
  RunState state{options, streams, stopSignal, kExitSuccess, nullptr, nullptr};
  auto ws = std::make_unique<Workspace>();
  if (const Result<AcceptedResolution> parse = SetResolution(*ws, options.resolution); !parse.Ok()) {
    streams.err << "stlprep-slice: " << BadResolution(options.resolution, parse.Why()).english << "\n";
    return kExitUsage;
  }
  ws->Machine = options.machine;
  ws->FileUnit = options.fileUnit;
  const Result<ModelSteps> steps = StepsToReplay(options, *ws);
  if (!steps.Ok()) {
    state.Failed(steps.Why().english);
    return state.exitStatus;
  }
  StlReadResult read = LoadModel(*ws, options.modelPath, streams.input);
  if (!read.Ok()) {
    // A stop while waiting for standard input ends the run as a stop.
    if (!state.StopAsked()) state.Failed(read.Why().english);
    return state.exitStatus;
  }
  ViewSurfaces surfaces(options.viewScale);
  const Pictures pictures = surfaces.AsPictures();
  ReplayOnPictures(options, *ws, pictures, steps.Value());
  if (!FitsTheMachine(state, *ws)) return state.exitStatus;
  SliceSummary summary = FitSummary(read.Value().statusText, *ws, steps.Value());

  bool going = !state.StopAsked();
  if (WritesArchive(options)) {
    state.archive = std::make_unique<PrintArchive>(options.outputFolder, *ws->Machine);
  } else if (going && !options.outputFolder.empty()) {
    going = StageOutputFolder(state);
  }
  if (going && options.layers) going = BuildLayers(state, *ws, pictures, summary);
  if (going && options.views) going = WriteViews(state, surfaces);
  if (going) DeliverSummary(state, summary, surfaces.stack);
  return state.exitStatus;
}

}  // namespace stlprep
