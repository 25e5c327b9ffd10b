// The steps of a folder save, each writing through the same PNG and file code
// the tool uses.
#include "output/SliceFolder.h"

#include "output/AtomicFile.h"
#include "output/LayerImages.h"
#include "output/PngWriter.h"
#include "output/SliceFileNames.h"
#include "slicing/LayerStore.h"

namespace stlprep {

// Saves a slicing run through a StagedFolder: WriteStep fills the staging folder one step at a
// time, and Commit then moves the files into the target. The views are kept as pointers and the
// layers as a reference, so both must outlive the last WriteStep.
ViewImages NamedViews(const PixelImage& top, const PixelImage& layer, const PixelImage& wireframe,
                      const PixelImage& stack) {
  return {{{kViewFileNames[0], &top},
           {kViewFileNames[1], &layer},
           {kViewFileNames[2], &wireframe},
           {kViewFileNames[3], &stack}}};
}

SliceFolder::SliceFolder(const std::string& folder, const LayerStore& layers, const ViewImages& views,
                         std::string summaryJson, std::int64_t minIslandCells)
    : staged_(folder, IsSliceFileName),
      layers_(layers),
      views_(views),
      summaryJson_(std::move(summaryJson)),
      minIslandCells_(minIslandCells) {}

int SliceFolder::StepCount() const { return layers_.LayerCount() + 1; }

Result<> SliceFolder::WriteStep(int step) {
  // With 3 layers, steps 0 to 2 write layers 1 to 3 and step 3 the views and summary. AsInTarget
  // makes a refusal name the target folder instead of the staging one.
  return staged_.AsInTarget(step == layers_.LayerCount() ? WriteViewsAndSummary() : WriteLayer(step + 1));
}

Result<> SliceFolder::WriteLayer(int layerZ) {
  const StoredLayer& layer = layers_.Layer(layerZ);
  Result<> written = WriteLayerImage(staged_.StagedPath(LayerFileName(layerZ)), layer.runs);
  if (!written.Ok()) return written;
  return WriteIslandImage(staged_.StagedPath(IslandFileName(layerZ)), layer, minIslandCells_);
}

Result<> SliceFolder::WriteViewsAndSummary() {
  for (const auto& [name, image] : views_) {
    // The first refused view ends the step, so the summary is written only after all four views.
    if (Result<> written = WriteImagePng(staged_.StagedPath(name), *image); !written.Ok()) return written;
  }
  return WriteFileAtomically(staged_.StagedPath(kSummaryFileName), summaryJson_);
}

}  // namespace stlprep
