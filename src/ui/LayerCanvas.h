// The layer browser's drawing: one layer with cells as squares, +X to the right
// and +Y upward, the layer below as a shadow, islands in their own colour,
// axis marks in cells and file units, cell lines when zoomed in; zoom about
// the cursor, pan, fit and centre on a place.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/LayerAxes.h"

class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace stlprep {

class LayerStore;

class LayerCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit LayerCanvas(QWidget* parent);

  // Shows layer z of `layers` over the shadow of layer z - 1; z = 0 shows an
  // empty zone. Keeps the view. The picture is made when it is next painted
  // or asked for, so a build that adds layers faster than the screen shows
  // them makes one picture a frame, not one a layer.
  void ShowLayer(const LayerStore& layers, int layerZ);
  // The side of a cell in the units of the file, for the axis marks.
  void SetFileUnitsPerCell(double units);
  // Islands smaller than this many cells are shown as other filled cells.
  void SetMinIslandCells(std::int64_t cells);

  // The whole zone in view, centred.
  void FitZone();
  // Zooms by `factor` keeping the point of the zone under `widgetPoint` there.
  void ZoomAbout(QPointF widgetPoint, double factor);
  // Puts the zone point (in cells) in the middle of the picture, zoom kept.
  void CentreOn(QPointF zonePoint);

  // Zone coordinates in cells (x right, y up, cell (x, y) spanning x..x + 1)
  // of a point of the widget, and back.
  QPointF ZonePoint(QPointF widgetPoint) const;
  QPointF WidgetPoint(QPointF zonePoint) const;
  double PixelsPerCell() const { return pixelsPerCell_; }
  // The picture of the shown layer, one pixel a cell.
  const QImage& Image();
  // The island marks of the shown layer's runs after the minimum size.
  const std::vector<bool>& IslandMarks();
  // The axes as last laid out, and the rectangles their texts took when
  // last painted.
  AxisLayout Axes() const;
  const std::vector<QRectF>& PaintedLabels() const { return paintedLabels_; }
  // Whether cell lines are drawn: a cell is at least this wide on screen.
  static constexpr double kMinGridPixels = 8;

  // The colours of a cell as shown.
  static constexpr QRgb kEmpty = 0xFFFFFFFF;
  static constexpr QRgb kShadow = 0xFFD8DCE4;
  static constexpr QRgb kFilled = 0xFF2A4F8C;
  // Orange against the blue of filled cells tells islands apart for every
  // kind of colour vision, and the main window draws no layer in it.
  static constexpr QRgb kIsland = 0xFFE69F00;
  static constexpr QRgb kGrid = 0xFFA8AEB8;

 signals:
  // The cursor is over zone point `zonePoint` (cells), or left the picture.
  void CursorMoved(QPointF zonePoint);
  void CursorLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void PaintGrid(QPainter& painter, const QRectF& shown) const;
  void MakeImageIfStale();
  double MinPixelsPerCell() const;
  AxisMargins Margins() const;
  QRectF ZoneRect() const;

  const LayerStore* layers_ = nullptr;
  int layerZ_ = 0;
  bool imageStale_ = false;
  QImage image_;  // one pixel a cell, the top image row the zone's last row
  std::vector<bool> islandMarks_;
  std::int64_t minIslandCells_ = 1;
  std::vector<QRectF> paintedLabels_;
  int columns_ = 0, rows_ = 0;
  double fileUnitsPerCell_ = 1;
  double pixelsPerCell_ = 1;
  QPointF zoneOrigin_;   // where the zone's corner (0, 0) lies in the widget
  bool fitted_ = false;  // the view follows a resize until the user zooms or pans
  bool dragging_ = false;
  QPointF dragFrom_;
};

}  // namespace stlprep
