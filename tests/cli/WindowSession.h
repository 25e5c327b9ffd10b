// What the window holds after the same load, transform buttons and build as
// a run of the tool: the core calls of its handlers, made one by one.
#pragma once

#include <cstdint>
#include <memory>

#include "cli/SliceOptions.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "output/SummaryJson.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"

namespace stlprep::support {

// What the window holds after the same load, transform buttons and build:
// the core calls of its handlers, made here one by one, with the filled
// cells of each layer counted as they are built.
struct WindowSession {
  WindowSession(const SliceOptions& options, bool build)
      : ws(std::make_unique<Workspace>()),
        top(kPicture1Size.width * options.viewScale, kPicture1Size.height * options.viewScale),
        layer(kPicture2Size.width * options.viewScale, kPicture2Size.height * options.viewScale),
        wireframe(kPicture3Size.width * options.viewScale, kPicture3Size.height * options.viewScale),
        stack(kPicture4Size.width * options.viewScale, kPicture4Size.height * options.viewScale) {
    const Pictures pictures{top, layer, wireframe, stack};
    SetResolution(*ws, options.resolution);
    StlReadResult read = ReadStl(*ws, options.modelPath);
    FitZone(*ws);
    Show3D(*ws, pictures);
    for (Transform transform : options.transforms) {
      ApplyTransform(*ws, transform);
      FitZone(*ws);
      Show3D(*ws, pictures);
    }
    summary.header = read.Value().statusText;
    summary.facets = ws->FacetCount;
    summary.mesh = ws->Shells.Facts();
    summary.resolution = ResolutionValue(ws->ResX);
    if (ws->FacetCount > 0) summary.span = ws->Span;
    summary.maxX = ws->MaxX;
    summary.maxY = ws->MaxY;
    summary.maxZ = ws->MaxZ;
    for (Transform transform : options.transforms)
      summary.transforms.emplace_back(TransformOptionName(transform));
    summary.steps = {{StepKind::Fit, Transform::MirrorX, ws->ResX}};
    for (Transform transform : options.transforms) {
      summary.steps.push_back({StepKind::Transform, transform, ws->ResX});
      summary.steps.push_back({StepKind::Fit, Transform::MirrorX, ws->ResX});
    }
    if (!build) return;
    LayerViewsSink views(*ws, pictures);
    LayerCallbacks hooks;
    hooks.inOrder = [this](const BitLayer& built) {
      std::int64_t filled = 0;
      for (int y = 0; y <= static_cast<int>(ws->MaxY); ++y) {
        for (int x = 0; x <= static_cast<int>(ws->MaxX); ++x) filled += ws->FillCell(x, y) == 1;
      }
      summary.layers.push_back(filled);
      kept.Add(built);
      return true;
    };
    RunBuild(*ws, {&views, &hooks});
    summary.islands = kept.IslandCounts();
    summary.unsupported = kept.UnsupportedCounts();
  }

  std::unique_ptr<Workspace> ws;
  RasterSurface top, layer, wireframe, stack;
  SliceSummary summary;
  LayerStore kept;
};

}  // namespace stlprep::support
