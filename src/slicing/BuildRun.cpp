// The layer build run: each layer from 1 to MaxZ cut, filled, cleaned and
// drawn, with the progress as Status text and a hook that may stop the run.
#include "slicing/BuildRun.h"

#include <climits>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/DisplayFit.h"
#include "slicing/GridBounds.h"
#include "slicing/LayerFill.h"
#include "slicing/LayerPipeline.h"
#include "slicing/LayerViews.h"
#include "slicing/LayerViewsFast.h"
#include "slicing/Layerize.h"
#include "slicing/ViewDrafts.h"

namespace stlprep {
namespace {

// Fitted to R cells: the views read the column right of the model's last one,
// the grids end at column and row 2001.
constexpr double kMaxBuildColumns = kGridSize - 2;
constexpr double kMaxBuildRows = kGridSize - 1;

// A whole number as text: a blank where a minus would stand, then the digits.
std::string NumberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::optional<std::string> ExtentRefusal(const Workspace& ws) {
  if (ws.Machine) {
    Result<DisplayPlacement> placement = PlaceOnDisplay(ws);
    if (placement.Ok()) return std::nullopt;
    return "Сечения не построены: " + placement.Why().russian + ".";
  }
  if (!(ws.MaxX > kMaxBuildColumns || ws.MaxY > kMaxBuildRows)) return std::nullopt;
  std::ostringstream message;
  message << std::fixed << std::setprecision(0)
          << "Сечения не построены: модель не помещается в сетку слоёв (по X не более " << kMaxBuildColumns
          << " клеток, по Y не более " << kMaxBuildRows << ", у модели " << ws.MaxX << " × " << ws.MaxY
          << "). Уменьшите разрешение и откройте модель заново.";
  return message.str();
}

void ShowStatus(const BuildHooks& hooks, const std::string& text) {
  if (hooks.status) hooks.status(text);
}

void BuildLayer(Workspace& ws, const Pictures& pictures, int layerZ) {
  ws.LayerZ = layerZ;
  Layerize(ws);
  FillLayer(ws);
  CleanLayer(ws);
  DrawLayerViews(ws, pictures);
}

// The layer hooks of a layer the reference left in FillGrid, copied out only
// when a hook needs it. False when the layer hook stops the run.
bool HandOnFillGrid(const Workspace& ws, const BuildHooks& hooks, BitLayer& layer) {
  if (!hooks.layerDone && !hooks.layerBuilt) return true;
  CopyFillGridTo(ws, layer);
  if (hooks.layerBuilt) hooks.layerBuilt(layer);
  return !hooks.layerDone || hooks.layerDone(layer);
}

// Each returns the last layer delivered.
int RunReferenceLayers(Workspace& ws, const Pictures& pictures, const BuildHooks& hooks, int lastLayer) {
  ws.SizeGrids(BuildGridCells(ws.MaxX), BuildGridCells(ws.MaxY));
  BitLayer layer;
  for (int layerZ = 1; layerZ <= lastLayer; ++layerZ) {
    ShowStatus(hooks, LayerProgressText(layerZ, lastLayer));
    BuildLayer(ws, pictures, layerZ);
    if (!HandOnFillGrid(ws, hooks, layer)) return layerZ;
  }
  return lastLayer;
}

// The views are drawn ahead on several threads when the pictures allow it,
// else one layer after the other as each is delivered.
int RunFastLayers(Workspace& ws, const Pictures& pictures, const BuildHooks& hooks, int lastLayer,
                  int threads) {
  const bool drawAhead = PipelineThreads(threads) > 1;
  ViewDrafts drafts(pictures, drawAhead ? LayerSpaces(lastLayer, threads) : 0);
  LayerPipelineSteps steps;
  steps.cut = [&](const BitLayer& layer, int space) {
    if (drafts.Enabled()) drafts.Draw(ws, layer, space);
    if (hooks.layerBuilt) hooks.layerBuilt(layer);
  };
  steps.deliver = [&](const BitLayer& layer, int space) {
    ShowStatus(hooks, LayerProgressText(layer.LayerZ(), lastLayer));
    if (drafts.Enabled()) {
      drafts.LayOver(space);
    } else {
      DrawLayerViewsFast(ws, layer, pictures);
    }
    return !hooks.layerDone || hooks.layerDone(layer);
  };
  const int delivered = RunLayerPipeline(ws, lastLayer, threads, steps);
  if (delivered > 0) ws.LayerZ = delivered;
  return delivered;
}

}  // namespace

int LastLayerOf(double maxZ) {
  if (!(maxZ >= 1)) return 0;
  return static_cast<int>(std::fmin(std::floor(maxZ), INT_MAX - 1));
}

std::string LayerProgressText(int layerZ, int lastLayer) {
  return "Слой" + NumberText(layerZ) + " из " + NumberText(lastLayer) + "...";
}

BuildResult RunBuild(Workspace& ws, const Pictures& pictures, const BuildHooks& hooks,
                     const BuildSettings& settings) {
  if (std::optional<std::string> refusal = ExtentRefusal(ws)) {
    return {BuildEnd::Refused, 0, *refusal};
  }
  const int lastLayer = LastLayerOf(ws.MaxZ);  // MaxZ, taken once
  const int delivered = settings.method == BuildMethod::Fast
                            ? RunFastLayers(ws, pictures, hooks, lastLayer, settings.threads)
                            : RunReferenceLayers(ws, pictures, hooks, lastLayer);
  // A stop asked for at the last layer comes when nothing is left to stop.
  if (delivered < lastLayer) {
    ShowStatus(hooks, kBuildStoppedText);
    return {BuildEnd::Stopped, delivered, {}};
  }
  ShowStatus(hooks, kBuildDoneText);
  return {BuildEnd::Finished, lastLayer, {}};
}

}  // namespace stlprep
