// The layer build: the extents checked, the sinks told the plan, the layers
// cut by the chosen cutter, and the end told to the sinks.
#include "slicing/BuildRun.h"

#include <iomanip>
#include <optional>
#include <sstream>

#include "model/Workspace.h"
#include "slicing/DisplayFit.h"
#include "slicing/GridBounds.h"
#include "slicing/LayerPipeline.h"
#include "slicing/ReferenceLayers.h"

namespace stlprep {
namespace {

// Fitted to R cells: the views read the column right of the model's last one,
// the grids end at column and row 2001.
constexpr double kMaxBuildColumns = kGridSize - 2;
constexpr double kMaxBuildRows = kGridSize - 1;

std::string Whole(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(0) << value;
  return text.str();
}

std::optional<Refusal> ExtentRefusal(const Workspace& ws) {
  if (ws.Machine) {
    Result<DisplayPlacement> placement = PlaceOnDisplay(ws);
    if (placement.Ok()) return std::nullopt;
    return Refusal{"Сечения не построены: " + placement.Why().russian,
                   "the layers cannot be built: " + placement.Why().english};
  }
  if (!(ws.MaxX > kMaxBuildColumns || ws.MaxY > kMaxBuildRows)) return std::nullopt;
  const std::string columns = Whole(kMaxBuildColumns), rows = Whole(kMaxBuildRows);
  const std::string model = Whole(ws.MaxX) + " × " + Whole(ws.MaxY);
  return Refusal{"Сечения не построены: модель не помещается в сетку слоёв (по X не более " + columns +
                     " клеток, по Y не более " + rows + ", у модели " + model +
                     "). Уменьшите разрешение и откройте модель заново",
                 "the layers cannot be built: the model does not fit the layer grid (at most " + columns +
                     " cells along X and " + rows + " along Y, the model has " + Whole(ws.MaxX) + " x " +
                     Whole(ws.MaxY) + "); use a lower resolution"};
}

BuildPlan PlanOf(const BuildSettings& settings, int lastLayer) {
  if (settings.method == BuildMethod::Reference) return {BuildMethod::Reference, lastLayer, 1, 1};
  return {BuildMethod::Fast, lastLayer, PipelineThreads(settings.threads),
          LayerSpaces(lastLayer, settings.threads)};
}

// The last layer handed on in order.
int CutLayers(Workspace& ws, const BuildSettings& settings, int lastLayer, LayerSinks& sinks) {
  if (settings.method == BuildMethod::Reference) return CutReferenceLayers(ws, lastLayer, sinks);
  const int delivered = RunLayerPipeline(ws, lastLayer, settings.threads, sinks);
  if (delivered > 0) ws.LayerZ = delivered;
  return delivered;
}

}  // namespace

BuildResult RunBuild(Workspace& ws, const std::vector<LayerSink*>& sinkList, const BuildSettings& settings) {
  if (std::optional<Refusal> refusal = ExtentRefusal(ws)) return *refusal;
  const int lastLayer = LastLayerOf(ws.MaxZ);  // MaxZ, taken once
  LayerSinks sinks(sinkList);
  sinks.Open(PlanOf(settings, lastLayer));
  const int delivered = CutLayers(ws, settings, lastLayer, sinks);
  // A stop asked for at the last layer comes when nothing is left to stop.
  const BuildOutcome outcome = delivered < lastLayer ? BuildOutcome{BuildEnd::Stopped, delivered}
                                                     : BuildOutcome{BuildEnd::Finished, lastLayer};
  sinks.Close(outcome.end);
  return outcome;
}

}  // namespace stlprep
