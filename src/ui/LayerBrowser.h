// "Слои", the layer browser: a second, non-modal window showing any built
// layer with its shadow and islands, a slider and spin box over the layers,
// the facts of the layer and the model, and the save buttons.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace stlprep {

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

  LayerCanvas& Canvas() { return *canvas_; }
  QSlider& Slider() { return *slider_; }
  QSpinBox& SpinBox() { return *spinBox_; }
  QString FactsText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildControls(LayerActions& actions);
  void LayersChanged();
  void ShowFacts();
  void ShowTitle();

  LayerSession& session_;
  LayerCanvas* canvas_ = nullptr;
  QSlider* slider_ = nullptr;
  QSpinBox* spinBox_ = nullptr;
  QLabel* layerFacts_ = nullptr;
  QLabel* modelFacts_ = nullptr;
  int shownLayer_ = 0;
  int layersSeen_ = 0;
  bool followNewest_ = true;
};

}  // namespace stlprep
