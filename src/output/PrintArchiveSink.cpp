// Only handing the encoded image to the archive waits for the layer order.
#include "output/PrintArchiveSink.h"

#include "output/FramePng.h"
#include "output/PrintArchive.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerRunsSink.h"

namespace stlprep {

// Open makes one slot per space, LayerCut fills its space's slot on the cutting thread, and
// LayerInOrder later moves that image into the archive.
PrintArchiveSink::PrintArchiveSink(PrintArchive& archive, const LayerFrame& frame, const LayerRunsSink& runs)
    : archive_(archive), frame_(frame), runs_(runs) {}

void PrintArchiveSink::Open(const BuildPlan& plan) {
  encoded_.assign(static_cast<std::size_t>(plan.spaces), {});
  written_ = Done{};
}

void PrintArchiveSink::LayerCut(const BitLayer&, int space) {
  const LayerRuns& runs = runs_.Runs(space);
  encoded_[static_cast<std::size_t>(space)] = {EncodeFramePng(frame_, runs), runs.Count()};
}

bool PrintArchiveSink::LayerInOrder(const BitLayer& layer, int space) {
  Encoded& encoded = encoded_[static_cast<std::size_t>(space)];
  // The move empties the slot, so each call needs its own LayerCut before it; a refusal stays in
  // written_ and returns false.
  written_ = archive_.AddLayer(layer.LayerZ(), std::move(encoded.png), encoded.filledCells);
  return written_.Ok();
}

}  // namespace stlprep
