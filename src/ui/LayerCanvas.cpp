// The layer picture is made once per layer, one pixel a cell, and painted
// scaled without smoothing, so cells stay crisp squares at any zoom and on
// screens of any pixel density; paint events draw only the exposed part.
#include "ui/LayerCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "slicing/LayerStore.h"

namespace stlprep {
namespace {

// Shows one layer as an image under a movable, scalable view. The view is two values,
// pixelsPerCell_ and zoneOrigin_, the widget position of the zone's lower left corner; ZonePoint
// and WidgetPoint convert through them, and fitting, zooming, centring and dragging change them.
// While fitted_ holds, a resize or a new layer fits the zone again; moving the view by hand ends
// that. The image is separate: changes of layer or threshold mark it stale, and it is remade at
// the next paint or when the image or island marks are asked for.
constexpr double kZoomStep = 1.25;        // one wheel notch
constexpr double kMaxPixelsPerCell = 64;  // a cell at most this wide on screen
constexpr double kMinZoomOfFit = 0.25;    // zoomed out to a quarter of the fit at most
constexpr int kWheelNotch = 120;          // angle delta of one notch

// Both ends are inclusive, hence the + 1: a run from 3 to 5 colours three cells.
void FillRun(QRgb* row, int first, int last, QRgb colour) { std::fill(row + first, row + last + 1, colour); }

}  // namespace

LayerCanvas::LayerCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LayerCanvas"));
  setMinimumSize(240, 240);
  // Lets a click or Tab give the canvas the keyboard; without focus it would get no key presses
  // for the browser's event filter to act on.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::OpenHandCursor);
  setMouseTracking(true);  // the cursor's cell is read out without a button held
}

void LayerCanvas::SetFileUnitsPerCell(double units) {
  if (units == fileUnitsPerCell_) return;
  fileUnitsPerCell_ = units;  // the labels' widths change the margins
  if (fitted_) FitZone();
  update();
}

void LayerCanvas::SetMinIslandCells(std::int64_t cells) {
  if (cells == minIslandCells_) return;
  minIslandCells_ = cells;
  imageStale_ = true;
  update();
}

void LayerCanvas::ShowLayer(const LayerStore& layers, int layerZ) {
  // Compared before the stored size is overwritten below. A zoomed view is kept from layer to
  // layer of the same zone and given up when the size differs.
  const bool newZone = layers.Columns() != columns_ || layers.Rows() != rows_;
  // Only the address is kept, and later paints read through it, so the store must outlive its use
  // here.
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

const std::vector<bool>& LayerCanvas::IslandMarks() {
  MakeImageIfStale();
  return islandMarks_;
}

void LayerCanvas::MakeImageIfStale() {
  if (!imageStale_) return;
  imageStale_ = false;
  // At least one pixel each way, because a QImage of zero size is null and could not be filled.
  image_ = QImage(std::max(columns_, 1), std::max(rows_, 1), QImage::Format_RGB32);
  image_.fill(kEmpty);
  islandMarks_.clear();
  // The number is checked against the store as it is now, since layers may have been dropped
  // between ShowLayer and this call; the picture then stays empty.
  if (layers_ == nullptr || layerZ_ < 1 || layerZ_ > layers_->LayerCount()) return;
  const StoredLayer& layer = layers_->Layer(layerZ_);
  islandMarks_ = layer.support.IslandRunsOfAtLeast(minIslandCells_);
  const StoredLayer* below = layerZ_ >= 2 ? &layers_->Layer(layerZ_ - 1) : nullptr;
  for (int y = 0; y < rows_; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(rows_ - 1 - y));  // +Y upward
    // The shadow goes first and the layer's own runs paint over it, so it stays visible only where
    // this layer has no cell.
    if (below != nullptr)
      below->ForEachRun(y, [&](int first, int last, bool) { FillRun(row, first, last, kShadow); });
    layer.ForEachRun(y, islandMarks_, [&](int first, int last, bool island) {
      FillRun(row, first, last, island ? kIsland : kFilled);
    });
  }
}

AxisMargins LayerCanvas::Margins() const {
  return AxisMarginsFor(columns_, rows_, fileUnitsPerCell_, QFontMetricsF(font()));
}

double LayerCanvas::MinPixelsPerCell() const {
  const AxisMargins margins = Margins();
  const double across = std::max(columns_, 1), up = std::max(rows_, 1);
  const double fit = std::min((width() - margins.left - margins.right) / across,
                              (height() - margins.top - margins.bottom) / up);
  // The small floor keeps the scale above zero when the widget is narrower than its margins, so
  // that conversions never divide by zero.
  return std::max(fit, 1e-3) * kMinZoomOfFit;
}

void LayerCanvas::FitZone() {
  const AxisMargins margins = Margins();
  const double across = std::max(columns_, 1), up = std::max(rows_, 1);
  const double roomX = width() - margins.left - margins.right,
               roomY = height() - margins.top - margins.bottom;
  // The tighter direction decides. Room of 800 by 600 for 200 by 100 cells gives min(4, 6) = 4
  // pixels a cell; the zone is then 400 high and the spare 200 is split above and below.
  pixelsPerCell_ = std::max(std::min(roomX / across, roomY / up), 1e-3);
  const double left = margins.left + (roomX - across * pixelsPerCell_) / 2;
  const double top = margins.top + (roomY - up * pixelsPerCell_) / 2;
  zoneOrigin_ = QPointF(left, top + up * pixelsPerCell_);
  fitted_ = true;
  update();
}

void LayerCanvas::CentreOn(QPointF zonePoint) {
  const AxisMargins margins = Margins();
  const QPointF middle((margins.left + width() - margins.right) / 2,
                       (margins.top + height() - margins.bottom) / 2);
  zoneOrigin_ += middle - WidgetPoint(zonePoint);
  // Otherwise the next resize would fit the whole zone and lose the chosen place.
  fitted_ = false;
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
  // The zone point under the cursor is taken at the old scale, then the origin is solved to keep
  // it there. With the origin at x 50, scale 4 and cursor at 90 it is cell 10; at scale 5 the
  // origin becomes 90 - 50 = 40, and cell 10 is again at 90.
  const QPointF held = ZonePoint(widgetPoint);
  // For a zone of a few cells a quarter of the fit can exceed kMaxPixelsPerCell; the upper bound
  // then rises with it, as a clamp with crossed bounds is undefined.
  pixelsPerCell_ = std::clamp(pixelsPerCell_ * factor, MinPixelsPerCell(),
                              std::max(kMaxPixelsPerCell, MinPixelsPerCell()));
  zoneOrigin_ =
      QPointF(widgetPoint.x() - held.x() * pixelsPerCell_, widgetPoint.y() + held.y() * pixelsPerCell_);
  fitted_ = false;
  update();
}

QRectF LayerCanvas::ZoneRect() const {
  return QRectF(WidgetPoint(QPointF(0, rows_)), QSizeF(columns_ * pixelsPerCell_, rows_ * pixelsPerCell_));
}

AxisLayout LayerCanvas::Axes() const {
  // Without a layer the axes are laid out for 0 cells, which leaves the shown part empty, and
  // paintEvent stops after the background.
  const bool hasLayer = layers_ != nullptr && layerZ_ >= 1;
  return LayOutAxes({size(), ZoneRect(), hasLayer ? columns_ : 0, hasLayer ? rows_ : 0, fileUnitsPerCell_},
                    QFontMetricsF(font()));
}

// Only the part of the zone inside the margins shows; the axes hug it.
void LayerCanvas::paintEvent(QPaintEvent* event) {
  MakeImageIfStale();
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  const AxisLayout axes = Axes();
  paintedLabels_.clear();
  if (axes.shown.isEmpty()) return;  // no layer, or the zone panned out of view
  painter.setClipRect(axes.shown & QRectF(event->rect()));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(ZoneRect(), image_);
  if (pixelsPerCell_ >= kMinGridPixels) PaintGrid(painter, axes.shown);
  // The frame, marks and labels lie on or outside the edge of the shown part, so the picture's
  // clip has to go first.
  painter.setClipping(false);
  painter.setPen(QPen(palette().windowText().color(), 0));
  painter.drawRect(ZoneRect() & axes.plot);
  paintedLabels_ = PaintAxes(painter, axes);
}

// One line at each cell edge in view, one device pixel wide at any zoom.
void LayerCanvas::PaintGrid(QPainter& painter, const QRectF& shown) const {
  painter.setPen(QPen(QColor::fromRgb(kGrid), 0));
  const QPointF low = ZonePoint(shown.bottomLeft()), high = ZonePoint(shown.topRight());
  // Starts at the first cell edge in view: a left border at 3.2 gives 4. The upper limit includes
  // columns_ itself, the zone's closing edge.
  for (int x = std::max(0, static_cast<int>(std::ceil(low.x()))); x <= std::min<double>(columns_, high.x());
       ++x) {
    const double at = WidgetPoint(QPointF(x, 0)).x();
    painter.drawLine(QPointF(at, shown.top()), QPointF(at, shown.bottom()));
  }
  for (int y = std::max(0, static_cast<int>(std::ceil(low.y()))); y <= std::min<double>(rows_, high.y());
       ++y) {
    const double at = WidgetPoint(QPointF(0, y)).y();
    painter.drawLine(QPointF(shown.left(), at), QPointF(shown.right(), at));
  }
}

void LayerCanvas::resizeEvent(QResizeEvent*) {
  if (fitted_) FitZone();
}

void LayerCanvas::wheelEvent(QWheelEvent* event) {
  // Divided as doubles so that fine touchpad steps count: a delta of 30 is a quarter notch, and
  // four of them zoom as much as one full notch.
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
  emit CursorMoved(ZonePoint(event->position()));
  if (!dragging_) return;
  zoneOrigin_ += event->position() - dragFrom_;
  // Moved along with the cursor, so each event adds only its own distance: going from 100 to 110
  // to 115 shifts by 10, then 5.
  dragFrom_ = event->position();
  fitted_ = false;
  update();
}

void LayerCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

void LayerCanvas::leaveEvent(QEvent*) { emit CursorLeft(); }

}  // namespace stlprep
