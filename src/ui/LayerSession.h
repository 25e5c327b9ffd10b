// What the layer browser shows and saves: the layers of the last build with their
// islands, and the facts of the model and fit they were built from.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "model/ModelSteps.h"
#include "model/Transforms.h"
#include "output/SummaryJson.h"
#include "slicing/LayerStore.h"

namespace stlprep {

class Workspace;

struct ModelFacts {
  QString path;                       // empty before the first load
  std::vector<Transform> transforms;  // the mirrors and turns since the load, in order
  ModelSteps steps;                   // the steps since the load, with their resolutions
  SliceSummary fit;                   // the last fit (or build) as the summary gives it, no layers
  double fileUnitsPerCell = 1;        // a cell's side in the units of the file
};

class LayerSession : public QObject {
  Q_OBJECT

 public:
  LayerSession();

  // Each of these follows a fit, the load's or that after a change of the
  // steps (a mirror or turn, taken back or done again), and drops the layers
  // kept so far.
  void ModelLoaded(const QString& path, const std::string& header, const Workspace& ws,
                   const ModelSteps& steps);
  void ModelChanged(const ModelSteps& steps, const Workspace& ws);
  // The steps changed without a refit (a new resolution): the layers stay.
  void StepsNoted(const ModelSteps& steps);

  // A build of ws starts over from layer 1; each finished layer is kept. The
  // summary takes the resolution and steps in force now, which made the layers.
  void BuildStarted(const Workspace& ws);
  // May be called on any thread, in layer order: on the session's own thread
  // the layer is kept at once; from a build's worker thread it is kept at the
  // next turn of the session thread's event loop.
  void LayerBuilt(LayerRuns runs);
  // Whether every layer up to MaxZ was built.
  bool Complete() const;

  const LayerStore& Layers() const { return layers_; }
  // The summary the tool writes for the same file, resolution and transforms.
  SliceSummary Summary() const;
  const ModelFacts& Model() const { return model_; }

  // Islands smaller than this many cells are neither counted nor shown in
  // the browser, nor in the summary and islands images it saves; kept in
  // the settings from one run to the next. 1 counts every island.
  std::int64_t MinIslandCells() const { return minIslandCells_; }
  void SetMinIslandCells(std::int64_t cells);

 signals:
  // Layers were added or dropped.
  void LayersChanged();
  void MinIslandCellsChanged();

 private:
  void Fitted(const Workspace& ws);
  void KeepArrivedLayers();

  LayerStore layers_;
  std::mutex arrivedMutex_;
  std::vector<LayerRuns> arrived_;  // from a worker thread, not yet kept
  bool keepScheduled_ = false;
  ModelFacts model_;
  std::vector<double> cellSizes_;  // a cell's side in file units after each fit of the steps
  std::int64_t minIslandCells_ = 1;
};

}  // namespace stlprep
