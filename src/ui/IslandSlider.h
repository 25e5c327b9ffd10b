// The layer slider with a mark under it at every layer that has islands, so
// the user sees where the trouble is before moving to it.
#pragma once

#include <QSlider>
#include <vector>

namespace stlprep {

class IslandSlider : public QSlider {
  Q_OBJECT

 public:
  explicit IslandSlider(QWidget* parent);

  // The layers to mark, in any order.
  void SetMarkedLayers(std::vector<int> layers);
  const std::vector<int>& MarkedLayers() const { return marked_; }
  // Where the handle's middle stands for layer z, in the slider's pixels.
  int PositionOfLayer(int layerZ) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the handle's middle runs: from `first`, `span` pixels long.
  struct Track {
    int first, span;
  };
  Track HandleTrack() const;
  int PositionOn(const Track& track, int layerZ) const;

  std::vector<int> marked_;
};

}  // namespace stlprep
