// The layer picture is made once per layer, one pixel a cell, and painted
// scaled without smoothing, so cells stay crisp squares at any zoom and on
// screens of any pixel density; paint events draw only the exposed part.
#include "ui/LayerCanvas.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "slicing/LayerStore.h"

namespace stlprep {
namespace {

constexpr double kZoomStep = 1.25;        // one wheel notch
constexpr double kMaxPixelsPerCell = 64;  // a cell at most this wide on screen
constexpr double kMinZoomOfFit = 0.25;    // zoomed out to a quarter of the fit at most
constexpr int kAxisMargin = 44;           // room for the marks at the left and bottom
constexpr int kEdgeMargin = 8;
constexpr int kTopMargin = 30;          // room above the zone for the name of the Y axis
constexpr double kMinMarkSpacing = 70;  // pixels between two axis marks at least
constexpr int kWheelNotch = 120;        // angle delta of one notch

// The smallest of 1, 2, 5 times a power of ten that is at least `least`.
double RoundMarkStep(double least) {
  const double power = std::pow(10.0, std::floor(std::log10(std::max(least, 1e-9))));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= least) return step * power;
  }
  return 10 * power;
}

// A place in file units as a Russian reader writes it: a decimal comma.
QString FileUnitsText(double units) {
  return QLocale(QLocale::Russian, QLocale::Russia).toString(units, 'g', 4);
}

void FillRun(QRgb* row, int first, int last, QRgb colour) { std::fill(row + first, row + last + 1, colour); }

}  // namespace

LayerCanvas::LayerCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LayerCanvas"));
  setMinimumSize(240, 240);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::OpenHandCursor);
}

void LayerCanvas::ShowLayer(const LayerStore& layers, int layerZ) {
  const bool newZone = layers.Columns() != columns_ || layers.Rows() != rows_;
  layers_ = &layers;
  layerZ_ = layerZ;
  columns_ = layers.Columns();
  rows_ = layers.Rows();
  imageStale_ = true;
  if (newZone || fitted_) FitZone();
  update();
}

const QImage& LayerCanvas::Image() {
  MakeImageIfStale();
  return image_;
}

void LayerCanvas::MakeImageIfStale() {
  if (!imageStale_) return;
  imageStale_ = false;
  image_ = QImage(std::max(columns_, 1), std::max(rows_, 1), QImage::Format_RGB32);
  image_.fill(kEmpty);
  if (layers_ == nullptr || layerZ_ < 1 || layerZ_ > layers_->LayerCount()) return;
  const StoredLayer& layer = layers_->Layer(layerZ_);
  const StoredLayer* below = layerZ_ >= 2 ? &layers_->Layer(layerZ_ - 1) : nullptr;
  for (int y = 0; y < rows_; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(rows_ - 1 - y));  // +Y upward
    if (below != nullptr)
      below->ForEachRun(y, [&](int first, int last, bool) { FillRun(row, first, last, kShadow); });
    layer.ForEachRun(
        y, [&](int first, int last, bool island) { FillRun(row, first, last, island ? kIsland : kFilled); });
  }
}

double LayerCanvas::MinPixelsPerCell() const {
  const double across = std::max(columns_, 1), up = std::max(rows_, 1);
  const double fit =
      std::min((width() - kAxisMargin - kEdgeMargin) / across, (height() - kAxisMargin - kTopMargin) / up);
  return std::max(fit, 1e-3) * kMinZoomOfFit;
}

void LayerCanvas::FitZone() {
  const double across = std::max(columns_, 1), up = std::max(rows_, 1);
  const double roomX = width() - kAxisMargin - kEdgeMargin, roomY = height() - kAxisMargin - kTopMargin;
  pixelsPerCell_ = std::max(std::min(roomX / across, roomY / up), 1e-3);
  const double left = kAxisMargin + (roomX - across * pixelsPerCell_) / 2;
  const double top = kTopMargin + (roomY - up * pixelsPerCell_) / 2;
  zoneOrigin_ = QPointF(left, top + up * pixelsPerCell_);
  fitted_ = true;
  update();
}

QPointF LayerCanvas::ZonePoint(QPointF widgetPoint) const {
  return QPointF((widgetPoint.x() - zoneOrigin_.x()) / pixelsPerCell_,
                 (zoneOrigin_.y() - widgetPoint.y()) / pixelsPerCell_);
}

QPointF LayerCanvas::WidgetPoint(QPointF zonePoint) const {
  return QPointF(zoneOrigin_.x() + zonePoint.x() * pixelsPerCell_,
                 zoneOrigin_.y() - zonePoint.y() * pixelsPerCell_);
}

void LayerCanvas::ZoomAbout(QPointF widgetPoint, double factor) {
  const QPointF held = ZonePoint(widgetPoint);
  pixelsPerCell_ = std::clamp(pixelsPerCell_ * factor, MinPixelsPerCell(),
                              std::max(kMaxPixelsPerCell, MinPixelsPerCell()));
  zoneOrigin_ =
      QPointF(widgetPoint.x() - held.x() * pixelsPerCell_, widgetPoint.y() + held.y() * pixelsPerCell_);
  fitted_ = false;
  update();
}

void LayerCanvas::paintEvent(QPaintEvent* event) {
  MakeImageIfStale();
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.fillRect(event->rect(), palette().window());
  const QRectF zone(WidgetPoint(QPointF(0, rows_)),
                    QSizeF(columns_ * pixelsPerCell_, rows_ * pixelsPerCell_));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (columns_ > 0 && rows_ > 0) painter.drawImage(zone, image_);
  painter.setPen(QPen(palette().windowText().color(), 0));
  painter.drawRect(zone);
  PaintAxes(painter);
}

// Marks along the bottom and the left edge: the cell number, and under it the
// same place in file units, as the legend in the corner says.
void LayerCanvas::PaintAxes(QPainter& painter) const {
  painter.setClipping(false);
  const double step = RoundMarkStep(kMinMarkSpacing / pixelsPerCell_);
  const QFontMetrics metrics(font());
  const int bottom = height() - kAxisMargin;
  painter.fillRect(QRect(0, bottom, width(), kAxisMargin), palette().window());
  painter.fillRect(QRect(0, 0, kAxisMargin, bottom), palette().window());
  for (double x = 0; x <= columns_; x += step) {
    const double at = WidgetPoint(QPointF(x, 0)).x();
    if (at < kAxisMargin || at > width()) continue;
    painter.drawLine(QPointF(at, bottom), QPointF(at, bottom + 5));
    painter.drawText(QPointF(at + 2, bottom + 4 + metrics.ascent()), QString::number(x));
    painter.drawText(QPointF(at + 2, bottom + 4 + metrics.ascent() + metrics.height()),
                     FileUnitsText(x * fileUnitsPerCell_));
  }
  for (double y = 0; y <= rows_; y += step) {
    const double at = WidgetPoint(QPointF(0, y)).y();
    if (at < kTopMargin || at > bottom) continue;
    painter.drawLine(QPointF(kAxisMargin - 5, at), QPointF(kAxisMargin, at));
    painter.drawText(QPointF(2, at - 2), QString::number(y));
    painter.drawText(QPointF(2, at - 2 + metrics.height()), FileUnitsText(y * fileUnitsPerCell_));
  }
  painter.drawText(
      QPointF(width() - 2 * kAxisMargin, bottom + 4 + 2 * metrics.height() + metrics.ascent() / 2),
      QStringLiteral("X →"));
  painter.drawText(QPointF(2, metrics.ascent()), QStringLiteral("Y ↑"));
  painter.drawText(QPointF(2, bottom + 4 + metrics.ascent()), QStringLiteral("клетки"));
  painter.drawText(QPointF(2, bottom + 4 + metrics.ascent() + metrics.height()), QStringLiteral("ед."));
}

void LayerCanvas::resizeEvent(QResizeEvent*) {
  if (fitted_) FitZone();
}

void LayerCanvas::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / static_cast<double>(kWheelNotch);
  if (notches != 0) ZoomAbout(event->position(), std::pow(kZoomStep, notches));
  event->accept();
}

void LayerCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void LayerCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  zoneOrigin_ += event->position() - dragFrom_;
  dragFrom_ = event->position();
  fitted_ = false;
  update();
}

void LayerCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

}  // namespace stlprep
