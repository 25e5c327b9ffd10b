// The session's layers and model facts. A fit scales the model so that its
// largest extent spans R cells; the cell size in file units is carried
// through every refit after the load, since each refit starts from cells.
#include "ui/LayerSession.h"

#include <cmath>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/BitLayer.h"

namespace stlprep {

void LayerSession::ModelLoaded(const QString& path, const std::string& header, const Workspace& ws) {
  model_ = ModelFacts{};
  model_.path = path;
  model_.header = header;
  Fitted(ws);
}

void LayerSession::ModelTransformed(Transform transform, const Workspace& ws) {
  model_.transforms.push_back(transform);
  Fitted(ws);
}

void LayerSession::Fitted(const Workspace& ws) {
  model_.facets = ws.FacetCount;
  model_.resolution = ws.ResX;
  model_.maxX = ws.MaxX;
  model_.maxY = ws.MaxY;
  model_.maxZ = ws.MaxZ;
  model_.span = ws.Span;
  const double resolution = ResolutionValue(ws.ResX);
  if (ws.Span > 0 && resolution > 0) model_.fileUnitsPerCell *= ws.Span / resolution;
  layers_.Clear();
  emit LayersChanged();
}

void LayerSession::BuildStarted() {
  layers_.Clear();
  emit LayersChanged();
}

void LayerSession::LayerBuilt(const BitLayer& layer) {
  layers_.Add(layer);
  emit LayersChanged();
}

SliceSummary LayerSession::Summary() const {
  SliceSummary summary;
  summary.header = model_.header;
  summary.facets = model_.facets;
  summary.resolution = ResolutionValue(model_.resolution);
  if (model_.facets > 0) summary.span = model_.span;
  summary.maxX = model_.maxX;
  summary.maxY = model_.maxY;
  summary.maxZ = model_.maxZ;
  for (Transform transform : model_.transforms)
    summary.transforms.emplace_back(TransformOptionName(transform));
  for (int z = 1; z <= layers_.LayerCount(); ++z) summary.layers.push_back(layers_.Layer(z).runs.Count());
  summary.islands = layers_.IslandCounts();
  summary.unsupported = layers_.UnsupportedCounts();
  return summary;
}

bool LayerSession::Complete() const {
  return layers_.LayerCount() > 0 && layers_.LayerCount() == static_cast<int>(std::floor(model_.maxZ));
}

}  // namespace stlprep
