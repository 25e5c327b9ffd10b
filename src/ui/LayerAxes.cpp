// Axis marks one round step apart (1, 2 or 5 times a power of ten cells),
// the step chosen so that the widest label fits between two marks; labels
// are then placed one by one, each only where it has room of its own.
#include "ui/LayerAxes.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace stlprep {
namespace {

constexpr double kTick = 5;  // the length of a mark
constexpr double kGap = 3;   // between a mark, its label and the next label

const QString kXName = QStringLiteral("X →");
const QString kYName = QStringLiteral("Y ↑");
const QString kCellsName = QStringLiteral("клетки");
const QString kUnitsName = QStringLiteral("ед.");

// The smallest of 1, 2, 5 times a power of ten that is at least `least`,
// and never less than one cell.
double RoundMarkStep(double least) {
  const double power = std::pow(10.0, std::floor(std::log10(std::max(least, 1.0))));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= least) return step * power;
  }
  return 10 * power;
}

QString MarkText(double cells, double fileUnitsPerCell) {
  return QString::number(cells) + QLatin1Char('\n') + FileUnitsText(cells * fileUnitsPerCell);
}

QSizeF TextSize(const QString& text, const QFontMetricsF& metrics) {
  double width = 0;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {std::ceil(width) + 1, std::ceil(metrics.height()) * static_cast<double>(lines.size())};
}

// The widest label a zone's marks can have: the largest cell number, or a
// place in file units of four digits.
double WidestMark(int cells, double fileUnitsPerCell, const QFontMetricsF& metrics) {
  const double largest = cells * fileUnitsPerCell;
  return std::max({TextSize(MarkText(cells, fileUnitsPerCell), metrics).width(),
                   TextSize(FileUnitsText(largest * 0.987654), metrics).width()});
}

// Labels placed so far; a new one is taken only inside the widget and clear
// of all of them.
class LabelPlacer {
 public:
  LabelPlacer(QSizeF widget, std::vector<AxisLabel>& labels)
      : widget_(QPointF(0, 0), widget), labels_(labels) {}

  void Place(const QRectF& rect, const QString& text, int alignment) {
    if (!widget_.contains(rect)) return;
    const QRectF spaced = rect.adjusted(-1, -1, 1, 1);
    for (const AxisLabel& label : labels_) {
      if (label.rect.intersects(spaced)) return;
    }
    labels_.push_back({rect, text, alignment});
  }

 private:
  QRectF widget_;
  std::vector<AxisLabel>& labels_;
};

void PlaceNames(const AxisLayout& layout, const QFontMetricsF& metrics, LabelPlacer& placer) {
  const QRectF& shown = layout.shown;
  const QSizeF xName = TextSize(kXName, metrics), yName = TextSize(kYName, metrics);
  placer.Place(QRectF(QPointF(shown.right() + kGap, shown.bottom() - xName.height()), xName), kXName,
               Qt::AlignLeft | Qt::AlignVCenter);
  placer.Place(QRectF(QPointF(shown.left() + kGap, shown.top() - kGap - yName.height()), yName), kYName,
               Qt::AlignLeft | Qt::AlignVCenter);
  // The names of the two lines of every mark, in the corner the axes leave.
  const QString lineNames = kCellsName + QLatin1Char('\n') + kUnitsName;
  const QSizeF size = TextSize(lineNames, metrics);
  placer.Place(QRectF(QPointF(shown.left() - kGap - size.width(), shown.bottom() + kTick + kGap), size),
               lineNames, Qt::AlignRight | Qt::AlignTop);
}

// Calls `mark` for each multiple of `step` cells from `from` to `to`.
template <class F>
void ForEachMark(double from, double to, double step, F mark) {
  for (double cells = std::ceil(from / step - 1e-9) * step; cells <= to + 1e-9; cells += step) mark(cells);
}

// Marks below the X axis, each label starting at its tick.
void LayOutXMarks(const AxisView& view, double step, const QFontMetricsF& metrics, AxisLayout& layout,
                  LabelPlacer& placer) {
  const double pixelsPerCell = view.zone.width() / view.columns;
  const double axis = layout.shown.bottom();
  ForEachMark((layout.shown.left() - view.zone.left()) / pixelsPerCell,
              (layout.shown.right() - view.zone.left()) / pixelsPerCell, step, [&](double x) {
                const double at = view.zone.left() + x * pixelsPerCell;
                layout.lines.emplace_back(at, axis, at, axis + kTick);
                const QString text = MarkText(x, view.fileUnitsPerCell);
                placer.Place(QRectF(QPointF(at + 1, axis + kTick + kGap), TextSize(text, metrics)), text,
                             Qt::AlignLeft | Qt::AlignTop);
              });
}

// Marks left of the Y axis, each label centred on its tick.
void LayOutYMarks(const AxisView& view, double step, const QFontMetricsF& metrics, AxisLayout& layout,
                  LabelPlacer& placer) {
  const double pixelsPerCell = view.zone.height() / view.rows;
  const double axis = layout.shown.left();
  ForEachMark((view.zone.bottom() - layout.shown.bottom()) / pixelsPerCell,
              (view.zone.bottom() - layout.shown.top()) / pixelsPerCell, step, [&](double y) {
                const double at = view.zone.bottom() - y * pixelsPerCell;
                layout.lines.emplace_back(axis - kTick, at, axis, at);
                const QString text = MarkText(y, view.fileUnitsPerCell);
                const QSizeF size = TextSize(text, metrics);
                placer.Place(
                    QRectF(QPointF(axis - kTick - kGap - size.width(), at - size.height() / 2), size), text,
                    Qt::AlignRight | Qt::AlignVCenter);
              });
}

}  // namespace

QString FileUnitsText(double units) {
  return QLocale(QLocale::Russian, QLocale::Russia).toString(units, 'g', 4);
}

AxisMargins AxisMarginsFor(int columns, int rows, double fileUnitsPerCell, const QFontMetricsF& metrics) {
  const double line = std::ceil(metrics.height());
  const double widestY =
      std::max(WidestMark(rows, fileUnitsPerCell, metrics),
               std::max(TextSize(kCellsName, metrics).width(), TextSize(kUnitsName, metrics).width()));
  AxisMargins margins;
  margins.left = std::ceil(widestY + kTick + 2 * kGap);
  margins.bottom = std::ceil(kTick + 2 * kGap + 2 * line);
  margins.top = std::ceil(line + 2 * kGap);
  // The last mark's label starts at the zone's right edge; X's name stands there too.
  margins.right = std::ceil(
      std::max(WidestMark(columns, fileUnitsPerCell, metrics), TextSize(kXName, metrics).width()) + 2 * kGap);
  return margins;
}

AxisLayout LayOutAxes(const AxisView& view, const QFontMetricsF& metrics) {
  AxisLayout layout;
  const AxisMargins margins = AxisMarginsFor(view.columns, view.rows, view.fileUnitsPerCell, metrics);
  layout.plot = QRectF(margins.left, margins.top, view.widget.width() - margins.left - margins.right,
                       view.widget.height() - margins.top - margins.bottom);
  if (view.columns <= 0 || view.rows <= 0 || layout.plot.isEmpty()) return layout;
  layout.shown = view.zone.normalized() & layout.plot;
  if (layout.shown.isEmpty()) return layout;
  const QRectF& shown = layout.shown;
  layout.lines.emplace_back(shown.bottomLeft(), shown.bottomRight());
  layout.lines.emplace_back(shown.bottomLeft(), shown.topLeft());

  LabelPlacer placer(view.widget, layout.labels);
  PlaceNames(layout, metrics, placer);
  const double pixelsPerCell = view.zone.width() / view.columns;
  const double roomX = WidestMark(view.columns, view.fileUnitsPerCell, metrics) + 2 * kGap;
  const double roomY = 2 * std::ceil(metrics.height()) + kGap;
  const double step = RoundMarkStep(std::max(roomX, roomY) / pixelsPerCell);
  LayOutXMarks(view, step, metrics, layout, placer);
  LayOutYMarks(view, step, metrics, layout, placer);
  return layout;
}

std::vector<QRectF> PaintAxes(QPainter& painter, const AxisLayout& layout) {
  for (const QLineF& line : layout.lines) painter.drawLine(line);
  std::vector<QRectF> painted;
  painted.reserve(layout.labels.size());
  for (const AxisLabel& label : layout.labels) {
    QRectF taken;
    painter.drawText(label.rect, label.alignment, label.text, &taken);
    painted.push_back(taken);
  }
  return painted;
}

}  // namespace stlprep
