// Each layer's full-frame image is encoded as the tool's archive sink encodes
// it, from the kept runs, so the window's archive holds the tool's images.
#include "ui/JobSave.h"

#include <ctime>
#include <utility>

#include "output/FramePng.h"
#include "slicing/LayerStore.h"

namespace stlprep {

JobSave::JobSave(const std::string& path, const MachineProfile& machine, const LayerFrame& frame,
                 const LayerStore& layers, const PixelImage& stack, std::string summaryJson)
    : archive_(path, machine),
      frame_(frame),
      layers_(layers),
      stack_(stack),
      summaryJson_(std::move(summaryJson)) {}

int JobSave::StepCount() const { return layers_.LayerCount(); }

Result<> JobSave::WriteStep(int step) {
  const int layerZ = step + 1;
  const LayerRuns& runs = layers_.Layer(layerZ).runs;
  return archive_.AddLayer(layerZ, EncodeFramePng(frame_, runs), runs.Count());
}

Result<> JobSave::Commit() { return archive_.Finish(stack_, std::move(summaryJson_), std::time(nullptr)); }

}  // namespace stlprep
