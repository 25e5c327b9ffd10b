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
#include "slicing/LayerFill.h"
#include "slicing/LayerViews.h"
#include "slicing/Layerize.h"

namespace stlprep {
namespace {

// The views read the column right of the model's last one, the grids end at
// column and row 2001.
constexpr double kMaxBuildColumns = kGridSize - 2;
constexpr double kMaxBuildRows = kGridSize - 1;

// A whole number as text: a blank where a minus would stand, then the digits.
std::string NumberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::optional<std::string> ExtentRefusal(const Workspace& ws) {
  if (!(ws.MaxX > kMaxBuildColumns || ws.MaxY > kMaxBuildRows)) return std::nullopt;
  std::ostringstream message;
  message << std::fixed << std::setprecision(0)
          << "Сечения не построены: модель не помещается в сетку слоёв (по X не более " << kMaxBuildColumns
          << " клеток, по Y не более " << kMaxBuildRows << ", у модели " << ws.MaxX << " × " << ws.MaxY
          << "). Уменьшите разрешение и откройте модель заново.";
  return message.str();
}

// MaxZ, taken once: the number of the last layer; none below 1.
int LastLayer(double maxZ) {
  if (!(maxZ >= 1)) return 0;
  return static_cast<int>(std::fmin(std::floor(maxZ), INT_MAX - 1));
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

}  // namespace

std::string LayerProgressText(int layerZ, int lastLayer) {
  return "Слой" + NumberText(layerZ) + " из " + NumberText(lastLayer) + "...";
}

BuildResult RunBuild(Workspace& ws, const Pictures& pictures, const BuildHooks& hooks) {
  if (std::optional<std::string> refusal = ExtentRefusal(ws)) {
    return {BuildEnd::Refused, 0, *refusal};
  }
  const int lastLayer = LastLayer(ws.MaxZ);
  BitLayer layer;
  for (int layerZ = 1; layerZ <= lastLayer; ++layerZ) {
    ShowStatus(hooks, LayerProgressText(layerZ, lastLayer));
    BuildLayer(ws, pictures, layerZ);
    if (hooks.layerDone) CopyFillGridTo(ws, layer);
    const bool stopAsked = hooks.layerDone && !hooks.layerDone(layer);
    if (stopAsked && layerZ < lastLayer) {
      ShowStatus(hooks, kBuildStoppedText);
      return {BuildEnd::Stopped, layerZ, {}};
    }
  }
  ShowStatus(hooks, kBuildDoneText);
  return {BuildEnd::Finished, lastLayer, {}};
}

}  // namespace stlprep
