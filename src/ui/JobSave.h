// "Сохранить задание…": the print archive of the last true-size build,
// written a step at a time so that a progress box can show it and cancel it.
#pragma once

#include <string>

#include "model/Result.h"
#include "output/LayerFrame.h"
#include "output/PrintArchive.h"

namespace stlprep {

class LayerStore;
class PixelImage;

class JobSave {
 public:
  // The layers, the stacked view and the summary must stay as they are until
  // the last step. Nothing appears at `path` before the last step has worked;
  // dropping the save earlier leaves nothing.
  JobSave(const std::string& path, const MachineProfile& machine, const LayerFrame& frame,
          const LayerStore& layers, const PixelImage& stack, std::string summaryJson);

  // A step per layer; Commit then adds the settings, thumbnails and summary
  // and makes the file appear.
  int StepCount() const;
  Result<> WriteStep(int step);
  Result<> Commit();

 private:
  PrintArchive archive_;
  LayerFrame frame_;
  const LayerStore& layers_;
  const PixelImage& stack_;
  std::string summaryJson_;
};

}  // namespace stlprep
