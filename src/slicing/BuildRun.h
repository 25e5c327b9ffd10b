// The layer build, the one seam between cutting layers and everything done
// with them: a cutter makes each layer 1..MaxZ and the caller's sinks take it.
#pragma once

#include <vector>

#include "model/Result.h"
#include "slicing/LayerSink.h"

namespace stlprep {

class Workspace;

// How a build runs. Both cutters feed the same sinks: the reference cuts one
// layer after the other in the workspace's grids (ReferenceLayers), the fast
// build side by side on `threads` threads in spaces of its own (LayerPipeline).
struct BuildSettings {
  BuildMethod method = BuildMethod::Reference;
  int threads = 0;  // threads of the fast build; 0 or less takes every core
};

// How a build that was not refused ended.
struct BuildOutcome {
  BuildEnd end = BuildEnd::Finished;
  int layersBuilt = 0;
};

// A refusal says why the model cannot be built.
using BuildResult = Result<BuildOutcome>;

// Cuts layers 1..LastLayerOf(MaxZ) (MaxZ taken once) and hands each to the
// sinks in the order given: first LayerCut of every sink on the thread that
// cut it, then, in layer order, LayerInOrder of every sink. Open comes before
// the first layer, Close after the last one's turn: Stopped when a sink
// stopped the build before the last layer, else Finished. A model whose
// extents exceed the grids (fitted to R cells, MaxX above 2000 or MaxY above
// 2001) or, fitted at true size, its machine (PlaceOnDisplay) is refused
// before any layer is cut: no sink hears of the build, and the refusal says
// why.
//
// What a caller does with the layers is a sink each. The tool's run, say:
//
//   BuildStatus status(ShowStatusText);         // "Слой 7 из  120..."
//   LayerViewsSink views(ws, pictures);         // Picture2 and Picture4
//   LayerRunsSink runs([&](LayerRuns layer) { kept.Keep(std::move(layer)); });
//   LayerPngSink images(folder, runs);          // layer-0001.png, ... (output)
//   LayerCallbacks stop;                        // progress and a stop asked for
//   stop.inOrder = [&](const BitLayer& layer) { return !StopAsked(); };
//   BuildResult result = RunBuild(ws, {&status, &views, &runs, &images, &stop}, {BuildMethod::Fast, 8});
//
// A sink keeps what it makes of a layer on the cutting thread in a slot per
// space (BuildPlan::spaces) and finishes with it in LayerInOrder; a new kind
// of output, say one more image of each layer or an archive of them, is one
// more sink in that list.
BuildResult RunBuild(Workspace& ws, const std::vector<LayerSink*>& sinks, const BuildSettings& settings = {});

}  // namespace stlprep
