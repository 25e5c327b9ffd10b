// The sink that adds each layer's full-frame image to a print archive as the
// build goes: encoded on the thread that cut the layer, added in layer order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Result.h"
#include "output/LayerFrame.h"
#include "slicing/LayerSink.h"

namespace stlprep {

class LayerRunsSink;
class PrintArchive;

class PrintArchiveSink final : public LayerSink {
 public:
  // The images are encoded from the runs `runs` makes of each layer, so it
  // must come before this sink in the build's list. The archive is finished
  // by the caller after the build.
  PrintArchiveSink(PrintArchive& archive, const LayerFrame& frame, const LayerRunsSink& runs);

  // Whether every layer was added, or why the one that stopped the build was not.
  const Result<>& Written() const { return written_; }

  void Open(const BuildPlan& plan) override;
  void LayerCut(const BitLayer& layer, int space) override;
  bool LayerInOrder(const BitLayer& layer, int space) override;
  // The image is made on the cutting thread.
  bool ReadsCellsInOrder() const override { return false; }

 private:
  struct Encoded {
    std::string png;
    std::int64_t filledCells = 0;
  };

  PrintArchive& archive_;
  LayerFrame frame_;
  const LayerRunsSink& runs_;
  std::vector<Encoded> encoded_;  // by space
  Result<> written_ = Done{};
};

}  // namespace stlprep
