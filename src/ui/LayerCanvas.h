// The inspector's drawing: one layer with cells as squares, +X to the right
// and +Y upward, the layer below as a shadow, islands in their own colour,
// axis marks in cells and file units; zoom about the cursor, pan and fit.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace stlprep {

struct StoredLayer;

class LayerCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit LayerCanvas(QWidget* parent);

  // Shows `layer` over the shadow of `below` (null for none) in a zone of
  // columns x rows cells; null shows an empty zone. Keeps the view.
  void ShowLayer(const StoredLayer* layer, const StoredLayer* below, int columns, int rows);
  // The side of a cell in the units of the file, for the axis marks.
  void SetFileUnitsPerCell(double units) { fileUnitsPerCell_ = units; }

  // The whole zone in view, centred.
  void FitZone();
  // Zooms by `factor` keeping the point of the zone under `widgetPoint` there.
  void ZoomAbout(QPointF widgetPoint, double factor);

  // Zone coordinates in cells (x right, y up, cell (x, y) spanning x..x + 1)
  // of a point of the widget, and back.
  QPointF ZonePoint(QPointF widgetPoint) const;
  QPointF WidgetPoint(QPointF zonePoint) const;
  double PixelsPerCell() const { return pixelsPerCell_; }
  const QImage& Image() const { return image_; }

  // The colours of a cell as shown.
  static constexpr QRgb kEmpty = 0xFFFFFFFF;
  static constexpr QRgb kShadow = 0xFFD8DCE4;
  static constexpr QRgb kFilled = 0xFF2A4F8C;
  static constexpr QRgb kIsland = 0xFFE0452B;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PaintAxes(QPainter& painter) const;
  double MinPixelsPerCell() const;

  QImage image_;  // one pixel a cell, the top image row the zone's last row
  int columns_ = 0, rows_ = 0;
  double fileUnitsPerCell_ = 1;
  double pixelsPerCell_ = 1;
  QPointF zoneOrigin_;   // where the zone's corner (0, 0) lies in the widget
  bool fitted_ = false;  // the view follows a resize until the user zooms or pans
  bool dragging_ = false;
  QPointF dragFrom_;
};

}  // namespace stlprep
