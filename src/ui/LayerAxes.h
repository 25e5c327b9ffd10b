// The layer picture's axes: where the marks, their labels and the axis and
// unit names go, so that they hug the shown part of the zone, never overlap
// one another and are never cut off by the widget's edges.
#pragma once

#include <QFontMetricsF>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace stlprep {

// Room kept free of the picture around it for the axes, in pixels.
struct AxisMargins {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// What the axes are drawn for: the widget, the whole zone in widget
// coordinates, its cells and their size.
struct AxisView {
  QSizeF widget;
  QRectF zone;
  int columns = 0, rows = 0;
  double fileUnitsPerCell = 1;
};

struct AxisLabel {
  QRectF rect;
  QString text;  // one line, or a mark's two: cells, then file units
  int alignment = 0;
};

struct AxisLayout {
  QRectF plot;                // the widget less the margins: where the picture shows
  QRectF shown;               // the part of the zone in view; empty when none is
  std::vector<QLineF> lines;  // the two axes and the marks
  std::vector<AxisLabel> labels;
};

// The margins that fit the labels of a zone of these cells.
AxisMargins AxisMarginsFor(int columns, int rows, double fileUnitsPerCell, const QFontMetricsF& metrics);

// The axes along the left and bottom edges of the shown part of the zone.
// The names come first; a mark whose label would overlap a label already
// placed or leave the widget keeps its tick and loses its label.
AxisLayout LayOutAxes(const AxisView& view, const QFontMetricsF& metrics);

// Draws the layout; returns the rectangles the texts took as painted.
std::vector<QRectF> PaintAxes(QPainter& painter, const AxisLayout& layout);

// A place in file units as a Russian reader writes it: a decimal comma.
QString FileUnitsText(double units);

}  // namespace stlprep
