// The session's layers and model facts. A fit scales the model so that its
// largest extent spans R cells; the cell size in file units is carried
// through every refit after the load, since each refit starts from cells.
#include "ui/LayerSession.h"

#include <QSettings>
#include <QThread>
#include <cmath>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/GridBounds.h"

namespace stlprep {
namespace {

const QString kMinIslandKey = QStringLiteral("layers/minIslandCells");

}  // namespace

LayerSession::LayerSession()
    : minIslandCells_(std::max<qlonglong>(1, QSettings().value(kMinIslandKey, 1).toLongLong())) {}

void LayerSession::SetMinIslandCells(std::int64_t cells) {
  cells = std::max<std::int64_t>(cells, 1);
  if (cells == minIslandCells_) return;
  minIslandCells_ = cells;
  QSettings().setValue(kMinIslandKey, static_cast<qlonglong>(cells));
  emit MinIslandCellsChanged();
}

void LayerSession::ModelLoaded(const QString& path, const std::string& header, const Workspace& ws,
                               const ModelSteps& steps) {
  model_ = ModelFacts{};
  model_.path = path;
  model_.fit.header = header;
  cellSizes_ = {1};
  ModelChanged(steps, ws);
}

// A step list with one fit more than before adds one cell size; one with
// fewer (a step taken back) goes back to the size it had then.
void LayerSession::ModelChanged(const ModelSteps& steps, const Workspace& ws) {
  const std::size_t fits = FitCount(steps);
  const double resolution = ResolutionValue(ws.ResX);
  if (fits > cellSizes_.size() - 1) {
    const double factor = ws.Span > 0 && resolution > 0 ? ws.Span / resolution : 1;
    cellSizes_.push_back(cellSizes_.back() * factor);
  } else {
    cellSizes_.resize(fits + 1);
  }
  model_.fileUnitsPerCell = cellSizes_.back();
  model_.steps = steps;
  model_.transforms = TransformsOf(steps);
  Fitted(ws);
}

void LayerSession::StepsNoted(const ModelSteps& steps) { model_.steps = steps; }

void LayerSession::Fitted(const Workspace& ws) {
  model_.fit = FitSummary(model_.fit.header, ws, model_.steps);
  layers_.Clear();
  emit LayersChanged();
}

void LayerSession::BuildStarted(const Workspace& ws) {
  model_.fit = FitSummary(model_.fit.header, ws, model_.steps);
  {
    std::lock_guard lock(arrivedMutex_);
    arrived_.clear();
  }
  layers_.Clear();
  emit LayersChanged();
}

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
  AddLayers(summary, layers_, minIslandCells_);
  return summary;
}

bool LayerSession::Complete() const {
  return layers_.LayerCount() > 0 && layers_.LayerCount() == LastLayerOf(model_.fit.maxZ);
}

}  // namespace stlprep
