// A whole slicing output folder written from kept layers, a step at a time so
// that a caller can show progress and stop between steps: each layer's image
// and islands image, then the four views and the summary. It lands whole or
// not at all (a StagedFolder), and holds what the tool writes for the same run:
// the files of the tool's names an earlier run left go when it lands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "output/StagedFolder.h"

namespace stlprep {

class LayerStore;
class PixelImage;

// The view images by file name, in the order top, layer, wireframe, stack.
using ViewImages = std::array<std::pair<const char*, const PixelImage*>, 4>;
ViewImages NamedViews(const PixelImage& top, const PixelImage& layer, const PixelImage& wireframe,
                      const PixelImage& stack);

class SliceFolder {
 public:
  // The islands images mark only islands of at least `minIslandCells` cells.
  SliceFolder(const std::string& folder, const LayerStore& layers, const ViewImages& views,
              std::string summaryJson, std::int64_t minIslandCells = 1);

  // Whether the folder can be written, or why not.
  const Result<>& Ready() const { return staged_.Ready(); }

  // One step per layer, then one for the views and the summary.
  int StepCount() const;
  // Writes step 0..StepCount() - 1 into the staging folder.
  Result<> WriteStep(int step);
  // Moves everything written into the folder.
  Result<> Commit() { return staged_.Commit(); }

 private:
  Result<> WriteLayer(int layerZ);
  Result<> WriteViewsAndSummary();

  StagedFolder staged_;
  const LayerStore& layers_;
  ViewImages views_;
  std::string summaryJson_;
  std::int64_t minIslandCells_;
};

}  // namespace stlprep
