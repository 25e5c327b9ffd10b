// "Слои", the layer browser: a second, non-modal window showing any built
// layer with its shadow and islands, a slider and spin box over the layers,
// the facts of the layer and the model, and the save buttons.
#pragma once

#include <QPointF>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace stlprep {

class IslandList;
class IslandSlider;
class LayerActions;
class LayerCanvas;
class LayerSession;

class LayerBrowser : public QWidget {
  Q_OBJECT

 public:
  LayerBrowser(LayerSession& session, LayerActions& actions, QWidget* parent);

  // The layer shown, 1..LayerCount(); 0 when there is none.
  int ShownLayer() const { return shownLayer_; }
  // Shows layer z, cut to the built ones. The view follows the newest layer
  // of a build while the user leaves it on the last one.
  void ShowLayer(int layerZ);
  // Moves the shown layer by `layers` (positive: higher).
  void StepLayers(int layers);
  // Goes to the next layer with islands above (step 1) or below (-1) the
  // shown one, as F3 and Shift+F3 do; stays when there is none.
  void StepToIslands(int step);

  LayerCanvas& Canvas() { return *canvas_; }
  IslandSlider& Slider() { return *slider_; }
  QSpinBox& SpinBox() { return *spinBox_; }
  QSpinBox& MinIslandBox() { return *minIsland_; }
  QLabel& Readout() { return *readout_; }
  // "Острова", made when first asked for.
  IslandList& Islands();
  QString FactsText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildControls(LayerActions& actions);
  void BuildIslandControls(QVBoxLayout& facts);
  void BuildCanvasMenu(LayerActions& actions);
  void ShowIslandList();
  void IslandsChanged();
  void ShowCursorCell(QPointF zonePoint);
  void LayersChanged();
  void ShowFacts();
  void ShowTitle();

  LayerSession& session_;
  LayerCanvas* canvas_ = nullptr;
  IslandSlider* slider_ = nullptr;
  QSpinBox* spinBox_ = nullptr;
  QSpinBox* minIsland_ = nullptr;
  QLabel* readout_ = nullptr;
  IslandList* islandList_ = nullptr;
  QLabel* layerFacts_ = nullptr;
  QLabel* modelFacts_ = nullptr;
  std::optional<QPointF> cursorAt_;  // the zone point under the cursor, while it is over the picture
  int shownLayer_ = 0;
  int layersSeen_ = 0;
  bool followNewest_ = true;
};

}  // namespace stlprep
