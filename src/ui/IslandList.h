// "Острова": the layers with islands as a table (layer, islands, unsupported
// cells, the largest island in cells and in file units²); choosing a row
// goes to that layer's largest island.
#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>

class QTableWidget;

namespace stlprep {

class LayerStore;

class IslandList : public QWidget {
  Q_OBJECT

 public:
  explicit IslandList(QWidget* parent);

  // Lists the layers of `layers` with islands of at least `minCells` cells.
  // Layers are only added until they are all dropped, so a list of the same
  // minimum only grows by the new layers' rows.
  void ShowLayers(const LayerStore& layers, std::int64_t minCells, double fileUnitsPerCell);

  QTableWidget& Table() { return *table_; }

 signals:
  // The user chose the row of layer z; `centre` is the middle of its largest
  // island, in cells.
  void IslandChosen(int layerZ, QPointF centre);

 private:
  void AddRow(const LayerStore& layers, int layerZ, double fileUnitsPerCell);

  QTableWidget* table_;
  int listedLayers_ = 0;  // layers 1..listedLayers_ are in the table
  std::int64_t listedMinCells_ = 0;
  double listedUnitsPerCell_ = 0;
};

}  // namespace stlprep
