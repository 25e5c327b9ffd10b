// Replaying steps: each sets the resolution it was made at, then fits, turns
// or mirrors, or only rescales the pictures, as its button does.
#include "preview/StepReplay.h"

#include <cassert>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"

namespace stlprep {
namespace {

std::size_t LastFit(const ModelSteps& steps) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].kind == StepKind::Fit) last = i;
  }
  return last;
}

}  // namespace

void ReplaySteps(Workspace& ws, const Pictures& pictures, const ModelSteps& steps) {
  assert(CheckSteps(steps).Ok());
  const std::size_t lastFit = LastFit(steps);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ModelStep& step = steps[i];
    [[maybe_unused]] const bool accepted = SetResolution(ws, step.resolution).Ok();
    assert(accepted);
    switch (step.kind) {
      case StepKind::Fit:
        FitZone(ws);
        if (i == lastFit) Show3D(ws, pictures);
        break;
      case StepKind::Resolution:
        if (i > lastFit) ScaleToResolution(ws, pictures);
        break;
      case StepKind::Transform:
        ApplyTransform(ws, step.transform);
        break;
    }
  }
}

}  // namespace stlprep
