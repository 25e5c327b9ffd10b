// The session's layers and model facts. A fit scales the model so that its
// largest extent spans R cells; the cell size in file units is carried
// through every refit after the load, since each refit starts from cells.
#include "ui/LayerSession.h"

#include <QThread>
#include <cmath>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/GridBounds.h"

namespace stlprep {

void LayerSession::ModelLoaded(const QString& path, const std::string& header, const Workspace& ws) {
  model_ = ModelFacts{};
  model_.path = path;
  Fitted(header, ws);
}

void LayerSession::ModelTransformed(Transform transform, const Workspace& ws) {
  model_.transforms.push_back(transform);
  Fitted(model_.fit.header, ws);
}

void LayerSession::Fitted(const std::string& header, const Workspace& ws) {
  model_.fit = FitSummary(header, ws, model_.transforms);
  const double resolution = ResolutionValue(ws.ResX);
  if (ws.Span > 0 && resolution > 0) model_.fileUnitsPerCell *= ws.Span / resolution;
  layers_.Clear();
  emit LayersChanged();
}

void LayerSession::BuildStarted() {
  {
    std::lock_guard lock(arrivedMutex_);
    arrived_.clear();
  }
  layers_.Clear();
  emit LayersChanged();
}

void LayerSession::LayerBuilt(const BitLayer& layer) { LayerBuilt(LayerRuns(layer)); }

void LayerSession::LayerBuilt(LayerRuns runs) {
  if (QThread::currentThread() == thread()) {
    layers_.Add(std::move(runs));
    emit LayersChanged();
    return;
  }
  std::lock_guard lock(arrivedMutex_);
  arrived_.push_back(std::move(runs));
  if (keepScheduled_) return;
  keepScheduled_ = true;
  QMetaObject::invokeMethod(
      this, [this] { KeepArrivedLayers(); }, Qt::QueuedConnection);
}

// The layers that came since the last turn, kept in order with their islands
// found side by side on every core, and announced once.
void LayerSession::KeepArrivedLayers() {
  std::vector<LayerRuns> arrived;
  {
    std::lock_guard lock(arrivedMutex_);
    arrived.swap(arrived_);
    keepScheduled_ = false;
  }
  if (arrived.empty()) return;
  for (LayerRuns& runs : arrived) layers_.Keep(std::move(runs));
  layers_.FindIslands();
  emit LayersChanged();
}

SliceSummary LayerSession::Summary() const {
  SliceSummary summary = model_.fit;
  AddLayers(summary, layers_);
  return summary;
}

bool LayerSession::Complete() const {
  return layers_.LayerCount() > 0 && layers_.LayerCount() == LastLayerOf(model_.fit.maxZ);
}

}  // namespace stlprep
