// Replaying steps: each fits, turns or mirrors at its resolution, or only
// sets the resolution and rescales the pictures, as its button does. The
// sizes are only set where the resolution changes, since a fit at a machine's
// true size sets them itself and the turn about X takes its offset from them.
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

// Just after the last fit: only resolutions follow it.
ModelSteps::const_iterator AfterLastFit(const ModelSteps& steps) {
  const auto last = std::find_if(steps.rbegin(), steps.rend(),
                                 [](const ModelStep& step) { return step.kind == StepKind::Fit; });
  assert(last != steps.rend());
  return last.base();
}

}  // namespace

void ReplayTable(Workspace& ws, const ModelSteps& steps) {
  assert(CheckSteps(steps).Ok());
  const std::string* inForce = nullptr;
  for (auto step = steps.begin(); step != AfterLastFit(steps); ++step) {
    if (inForce == nullptr || *inForce != step->resolution) SetAcceptedResolution(ws, step->resolution);
    inForce = &step->resolution;
    if (step->kind == StepKind::Fit) FitZone(ws);
    if (step->kind == StepKind::Transform) ApplyTransform(ws, step->transform);
  }
}

void SetResolutionsSinceLastFit(Workspace& ws, const Pictures& pictures, const ModelSteps& steps) {
  for (auto step = AfterLastFit(steps); step != steps.end(); ++step) {
    SetAcceptedResolution(ws, step->resolution);
    ScaleToResolution(ws, pictures);
  }
}

void ReplaySteps(Workspace& ws, const Pictures& pictures, const ModelSteps& steps) {
  ReplayTable(ws, steps);
  Show3D(ws, pictures);
  SetResolutionsSinceLastFit(ws, pictures, steps);
}

}  // namespace stlprep
