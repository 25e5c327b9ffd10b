// The marks are drawn below the groove, where the handle's middle stands
// for the layer, at most one a pixel column: thousands of island layers
// cost no more to paint than the slider is wide.
#include "ui/IslandSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "ui/LayerCanvas.h"

namespace stlprep {
namespace {

constexpr int kMarkHeight = 5;

}  // namespace

IslandSlider::IslandSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setObjectName(QStringLiteral("LayerSlider"));
  setMinimumWidth(160);  // the slider stays a usable track at the smallest window
  setMinimumHeight(sizeHint().height() + kMarkHeight);
}

void IslandSlider::SetMarkedLayers(std::vector<int> layers) {
  if (layers == marked_) return;
  marked_ = std::move(layers);
  update();
}

IslandSlider::Track IslandSlider::HandleTrack() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  return {groove.left() + handle.width() / 2, std::max(groove.width() - handle.width(), 0)};
}

int IslandSlider::PositionOfLayer(int layerZ) const { return PositionOn(HandleTrack(), layerZ); }

int IslandSlider::PositionOn(const Track& track, int layerZ) const {
  return track.first + QStyle::sliderPositionFromValue(minimum(), maximum(), layerZ, track.span);
}

void IslandSlider::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  if (marked_.empty() || maximum() <= minimum()) return;
  QPainter painter(this);
  painter.setPen(QColor::fromRgb(LayerCanvas::kIsland));
  const int bottom = height() - 1;
  int lastColumn = -1;
  std::vector<int> columns;
  columns.reserve(marked_.size());
  const Track track = HandleTrack();
  for (int layerZ : marked_) columns.push_back(PositionOn(track, layerZ));
  std::sort(columns.begin(), columns.end());
  for (int column : columns) {
    if (column == lastColumn) continue;
    lastColumn = column;
    painter.drawLine(column, bottom - kMarkHeight + 1, column, bottom);
  }
}

}  // namespace stlprep
