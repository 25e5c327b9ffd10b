// The layer images of a build: only the rename waits for the layer order.
#include "output/LayerPngSink.h"

#include <filesystem>

#include "output/AtomicFile.h"
#include "output/FramePng.h"
#include "output/LayerImages.h"
#include "output/LayerPng.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerRunsSink.h"

namespace stlprep {

LayerPngSink::LayerPngSink(std::string folder, const LayerRunsSink& runs, std::optional<LayerFrame> frame)
    : folder_(std::move(folder)), runs_(runs), frame_(frame) {}

// Defined here because destroying the staged unique_ptrs needs the complete AtomicFile, which the
// header only declares.
LayerPngSink::~LayerPngSink() = default;

void LayerPngSink::Open(const BuildPlan& plan) {
  // Clearing first destroys files left from an earlier build, and their temporaries with them;
  // resize alone would keep those slots.
  staged_.clear();
  staged_.resize(static_cast<std::size_t>(plan.spaces));
  written_ = Done{};
}

void LayerPngSink::LayerCut(const BitLayer& layer, int space) {
  // Each call touches only its own space's slot, and the vector keeps its size after Open.
  Staged& staged = staged_[static_cast<std::size_t>(space)];
  const std::string path = (std::filesystem::path(folder_) / LayerFileName(layer.LayerZ())).string();
  staged.file = std::make_unique<AtomicFile>(path);
  const LayerRuns& runs = runs_.Runs(space);
  staged.written = frame_ ? StageEncodedPng(*staged.file, EncodeFramePng(*frame_, runs))
                          : StageLayerImage(*staged.file, runs);
}

bool LayerPngSink::LayerInOrder(const BitLayer&, int space) {
  Staged& staged = staged_[static_cast<std::size_t>(space)];
  // A staging failure surfaces only here, at the layer's turn, with the reason kept from LayerCut.
  written_ = staged.written.Ok() ? staged.file->Commit() : staged.written;
  // Frees the slot once its turn is over; an uncommitted temporary is removed here.
  staged.file.reset();
  return written_.Ok();
}

}  // namespace stlprep
