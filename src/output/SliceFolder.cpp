// The steps of a folder save, each writing through the same PNG and file code
// the tool uses.
#include "output/SliceFolder.h"

#include "output/AtomicFile.h"
#include "output/LayerImages.h"
#include "output/PngWriter.h"
#include "slicing/LayerStore.h"

namespace stlprep {

ViewImages NamedViews(const RasterSurface& top, const RasterSurface& layer, const RasterSurface& wireframe,
                      const RasterSurface& stack) {
  return {{{"top.png", &top}, {"layer.png", &layer}, {"wireframe.png", &wireframe}, {"stack.png", &stack}}};
}

SliceFolder::SliceFolder(const std::string& folder, const LayerStore& layers, const ViewImages& views,
                         std::string summaryJson, std::int64_t minIslandCells)
    : staged_(folder),
      layers_(layers),
      views_(views),
      summaryJson_(std::move(summaryJson)),
      minIslandCells_(minIslandCells) {}

int SliceFolder::StepCount() const { return layers_.LayerCount() + 1; }

std::string SliceFolder::WriteStep(int step) {
  if (step == layers_.LayerCount()) return WriteViewsAndSummary();
  const int layerZ = step + 1;
  const StoredLayer& layer = layers_.Layer(layerZ);
  std::string error = WriteLayerImage(staged_.StagedPath(LayerFileName(layerZ)), layer.runs);
  if (error.empty())
    error = WriteIslandImage(staged_.StagedPath(IslandFileName(layerZ)), layer, minIslandCells_);
  return error;
}

std::string SliceFolder::WriteViewsAndSummary() {
  for (const auto& [name, surface] : views_) {
    if (std::string error = WriteSurfacePng(staged_.StagedPath(name), *surface); !error.empty()) return error;
  }
  return WriteFileAtomically(staged_.StagedPath("summary.json"), summaryJson_);
}

}  // namespace stlprep
