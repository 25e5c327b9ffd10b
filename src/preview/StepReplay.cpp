// Replaying steps: each sets the resolution it was made at, then fits, turns
// or mirrors, or only rescales the pictures, as its button does.
#include "preview/StepReplay.h"

#include <algorithm>
#include <cassert>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"

namespace stlprep {
namespace {

void SetAcceptedResolution(Workspace& ws, const std::string& resolution) {
  [[maybe_unused]] const bool accepted = SetResolution(ws, resolution).Ok();
  assert(accepted);
}

ModelSteps::const_iterator LastFit(const ModelSteps& steps) {
  const auto last = std::find_if(steps.rbegin(), steps.rend(),
                                 [](const ModelStep& step) { return step.kind == StepKind::Fit; });
  assert(last != steps.rend());
  return std::prev(last.base());
}

}  // namespace

void ReplayTable(Workspace& ws, const ModelSteps& steps) {
  assert(CheckSteps(steps).Ok());
  for (const ModelStep& step : steps) {
    SetAcceptedResolution(ws, step.resolution);
    if (step.kind == StepKind::Fit) FitZone(ws);
    if (step.kind == StepKind::Transform) ApplyTransform(ws, step.transform);
  }
}

void ShowReplayed(Workspace& ws, const Pictures& pictures, const ModelSteps& steps) {
  SetAcceptedResolution(ws, LastFit(steps)->resolution);
  Show3D(ws, pictures);
  SetAcceptedResolution(ws, ResolutionAfter(steps));
  ScaleSinceLastFit(ws, pictures, steps);
}

// Only resolutions follow the last fit, and each sets every rectangle, so the
// last of them is what stays.
void ScaleSinceLastFit(const Workspace& ws, const Pictures& pictures, const ModelSteps& steps) {
  if (std::next(LastFit(steps)) != steps.end()) ScaleToResolution(ws, pictures);
}

void ReplaySteps(Workspace& ws, const Pictures& pictures, const ModelSteps& steps) {
  ReplayTable(ws, steps);
  ShowReplayed(ws, pictures, steps);
}

}  // namespace stlprep
