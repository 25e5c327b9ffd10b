// The sink that writes each layer's image into a folder as the build goes:
// staged on the thread that cut the layer, committed in layer order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Result.h"
#include "output/LayerFrame.h"
#include "slicing/LayerSink.h"

namespace stlprep {

class AtomicFile;
class LayerRunsSink;

// Layer z's image appears as LayerFileName(z) in the folder when the layer
// takes its turn; an image that cannot be written stops the build there. A
// layer cut ahead of a stop takes its temporary with it.
class LayerPngSink final : public LayerSink {
 public:
  // The images are encoded from the runs `runs` makes of each layer, so it
  // must come before this sink in the build's list. With a frame, each image
  // is the machine's whole display (FramePng), else the layer's own box.
  LayerPngSink(std::string folder, const LayerRunsSink& runs, std::optional<LayerFrame> frame = {});
  ~LayerPngSink() override;

  // Whether every image was written, or why the last one could not be.
  const Result<>& Written() const { return written_; }

  void Open(const BuildPlan& plan) override;
  void LayerCut(const BitLayer& layer, int space) override;
  bool LayerInOrder(const BitLayer& layer, int space) override;
  // The image is made on the cutting thread.
  bool ReadsCellsInOrder() const override { return false; }

 private:
  // A layer's image as its cutting thread leaves it: written and closed under
  // its temporary name, or why it could not be.
  struct Staged {
    std::unique_ptr<AtomicFile> file;
    Result<> written = Done{};
  };

  std::string folder_;
  const LayerRunsSink& runs_;
  std::optional<LayerFrame> frame_;
  std::vector<Staged> staged_;  // by space
  Result<> written_ = Done{};
};

}  // namespace stlprep
