// Reading the layer picture: the cell under the cursor at any zoom and pan,
// axis labels that never overlap or leave the widget, no axes without a
// layer, cell lines when zoomed in, the picture's menu and the smallest window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "DrawnLayersBrowser.h"
#include "ui/IslandSlider.h"
#include "ui/LayerCanvas.h"

namespace stlprep {
namespace {

using support::DrawnLayersBrowser;

// Layer 2 of 2 holds a held block at columns 0..9, rows 0..9, a block
// sticking out over nothing at columns 10..12 of rows 0..9 joined to it, and
// an island at columns 20..22, rows 15..17.
void HeldOverhangAndIsland(int z, BitLayer& layer) {
  for (int y = 0; y < 10; ++y) layer.SetRun(y, 0, z == 2 ? 12 : 9);
  if (z == 2) {
    for (int y = 15; y <= 17; ++y) layer.SetRun(y, 20, 22);
  }
}

void MoveCursor(QWidget& widget, QPointF at) {
  QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
}

TEST(LayerCanvas, TheCursorReadsOutItsCellAtAnyZoomAndPan) {
  DrawnLayersBrowser drawn(2, 40, 30, HeldOverhangAndIsland);
  LayerBrowser& browser = drawn.browser;
  browser.resize(1000, 700);
  browser.show();
  browser.ShowLayer(2);
  LayerCanvas& canvas = browser.Canvas();
  const struct {
    QPointF at;  // zone point, cells
    const char* readout;
  } cells[] = {
      {{5.5, 5.5}, "Клетка 5, 5 · X 5,5 ед., Y 5,5 ед. · заполнена"},
      {{11.25, 9.75}, "Клетка 11, 9 · X 11,25 ед., Y 9,75 ед. · без опоры"},
      {{21.5, 16.5}, "Клетка 21, 16 · X 21,5 ед., Y 16,5 ед. · остров"},
      {{30.5, 2.5}, "Клетка 30, 2 · X 30,5 ед., Y 2,5 ед. · пусто"},
  };
  const struct {
    double zoom;
    QPointF centre;  // zone point put in the middle, or none
  } views[] = {{1, {-1, -1}}, {2.5, {21, 16}}, {6, {11, 9}}, {0.5, {-1, -1}}, {9, {5, 5}}};
  for (const auto& view : views) {
    canvas.FitZone();
    canvas.ZoomAbout(canvas.rect().center(), view.zoom);
    if (view.centre.x() >= 0) canvas.CentreOn(view.centre);
    for (const auto& cell : cells) {
      const QPointF at = canvas.WidgetPoint(cell.at);
      if (!canvas.Axes().shown.contains(at)) continue;  // zoomed past it
      SCOPED_TRACE(cell.readout);
      SCOPED_TRACE(view.zoom);
      MoveCursor(canvas, at);
      EXPECT_EQ(browser.Readout().text(), QString::fromUtf8(cell.readout));
    }
  }
  // The readout follows the layer and the minimum size under a still cursor.
  canvas.FitZone();
  MoveCursor(canvas, canvas.WidgetPoint(QPointF(21.5, 16.5)));
  browser.MinIslandBox().setValue(10);
  EXPECT_TRUE(browser.Readout().text().endsWith(QStringLiteral("без опоры")))
      << "a 9-cell island is no island";
  browser.MinIslandBox().setValue(1);
  QTest::keyClick(&canvas, Qt::Key_Down);
  EXPECT_EQ(browser.ShownLayer(), 1);
  EXPECT_TRUE(browser.Readout().text().endsWith(QStringLiteral("пусто")));
  MoveCursor(canvas, canvas.WidgetPoint(QPointF(-3, 5)));
  EXPECT_TRUE(browser.Readout().text().isEmpty()) << "outside the zone";
  MoveCursor(canvas, canvas.WidgetPoint(QPointF(21.5, 16.5)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&canvas, &leave);
  EXPECT_TRUE(browser.Readout().text().isEmpty());
}

// Labels measured as painted: inside the widget and apart, at every size and
// zoom, for a small zone and one of R = 2000; and the axes along the zone.
TEST(LayerCanvas, AxisLabelsNeverOverlapAndAreNeverCutOff) {
  std::size_t markLabels = 0, views = 0;
  for (const int cells : {30, 2001}) {
    DrawnLayersBrowser drawn(1, cells, cells,
                             [cells](int, BitLayer& layer) { layer.SetRun(cells / 2, 0, cells - 1); });
    LayerCanvas canvas(nullptr);  // on its own, so that no layout sizes it
    canvas.SetFileUnitsPerCell(0.35);
    canvas.ShowLayer(drawn.session.Layers(), 1);
    for (const QSize size :
         {QSize(240, 240), QSize(300, 700), QSize(800, 260), QSize(640, 480), QSize(1500, 1000)}) {
      canvas.resize(size);
      for (const double zoom : {1.0, 0.3, 1.7, 6.0, 40.0, 1000.0}) {
        for (const bool panned : {false, true}) {
          SCOPED_TRACE(cells);
          SCOPED_TRACE(size.width() * 10000 + size.height());
          SCOPED_TRACE(zoom * 10 + panned);
          ++views;
          canvas.FitZone();
          canvas.ZoomAbout(canvas.WidgetPoint(QPointF(cells / 3.0, cells / 2.0)), zoom);
          if (panned) canvas.CentreOn(QPointF(cells - 1, 0.5));
          QImage screen(size, QImage::Format_RGB32);
          canvas.render(&screen);
          ASSERT_EQ(canvas.size(), size);
          const std::vector<QRectF>& labels = canvas.PaintedLabels();
          const AxisLayout axes = canvas.Axes();
          QStringList names;
          for (std::size_t i = 0; i < 3 && i < axes.labels.size(); ++i) names << axes.labels[i].text;
          ASSERT_EQ(names, (QStringList{QStringLiteral("X →"), QStringLiteral("Y ↑"),
                                        QStringLiteral("клетки\nед.")}))
              << "the names of the axes and of the marks' two lines are always there";
          ASSERT_EQ(labels.size(), axes.labels.size()) << "each label painted";
          markLabels += labels.size() - 3;
          const QRectF widget(QPointF(0, 0), QSizeF(size));
          for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE(widget.contains(labels[i]))
                << i << ": " << labels[i].left() << ", " << labels[i].top() << " to " << labels[i].right()
                << ", " << labels[i].bottom();
            for (std::size_t j = i + 1; j < labels.size(); ++j)
              EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " " << j;
          }
          const QRectF zone(canvas.WidgetPoint(QPointF(0, cells)), canvas.WidgetPoint(QPointF(cells, 0)));
          EXPECT_NEAR(axes.shown.bottom(), std::min(zone.bottom(), axes.plot.bottom()), 1e-6)
              << "the X axis hugs the zone";
          EXPECT_NEAR(axes.shown.left(), std::max(zone.left(), axes.plot.left()), 1e-6)
              << "the Y axis hugs the zone";
        }
      }
    }
  }
  EXPECT_GT(markLabels, 3 * views) << "most views label several marks";
}

TEST(LayerCanvas, NothingOfAnAxisWithoutALayer) {
  DrawnLayersBrowser drawn(0, 40, 30, [](int, BitLayer&) {});
  LayerCanvas& canvas = drawn.browser.Canvas();
  canvas.resize(500, 400);
  QImage screen(canvas.size(), QImage::Format_RGB32);
  canvas.render(&screen);
  EXPECT_TRUE(canvas.PaintedLabels().empty());
  const QRgb background = canvas.palette().window().color().rgb();
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) ASSERT_EQ(screen.pixel(x, y), background) << x << ", " << y;
  }
}

// Cell lines show once a cell is 8 screen pixels wide, one at each cell edge.
TEST(LayerCanvas, CellLinesShowWhenACellIsEightPixelsWide) {
  DrawnLayersBrowser drawn(2, 40, 30, HeldOverhangAndIsland);
  LayerCanvas& canvas = drawn.browser.Canvas();
  drawn.browser.ShowLayer(2);
  canvas.resize(500, 400);
  for (const double pixels : {4.0, 7.9, 8.0, 20.0}) {
    SCOPED_TRACE(pixels);
    canvas.FitZone();
    canvas.ZoomAbout(canvas.rect().center(), pixels / canvas.PixelsPerCell());
    ASSERT_NEAR(canvas.PixelsPerCell(), pixels, 1e-9);
    QImage screen(canvas.size(), QImage::Format_RGB32);
    canvas.render(&screen);
    const QRectF shown = canvas.Axes().shown;
    // Along the middle of a row of cells: a grid pixel at each cell edge.
    const double row = std::floor(canvas.ZonePoint(shown.center()).y()) + 0.5;
    const int y = static_cast<int>(canvas.WidgetPoint(QPointF(0, row)).y());
    int gridPixels = 0;
    for (int x = static_cast<int>(shown.left()) + 1; x < static_cast<int>(shown.right()) - 1; ++x)
      gridPixels += (screen.pixel(x, y) | 0xFF000000) == LayerCanvas::kGrid;
    if (pixels < LayerCanvas::kMinGridPixels) {
      EXPECT_EQ(gridPixels, 0);
    } else {
      EXPECT_NEAR(gridPixels, shown.width() / pixels, 2);
    }
  }
}

TEST(LayerCanvas, ThePictureMenuHoldsTheSavesAndFit) {
  DrawnLayersBrowser drawn(2, 40, 30, HeldOverhangAndIsland);
  LayerCanvas& canvas = drawn.browser.Canvas();
  EXPECT_EQ(canvas.contextMenuPolicy(), Qt::ActionsContextMenu);
  QStringList texts;
  for (QAction* action : canvas.actions())
    texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Сохранить слой…"), QStringLiteral("Сохранить все слои…"),
                                QStringLiteral("|"), QStringLiteral("Вписать")}));
  canvas.resize(500, 400);
  canvas.FitZone();
  const double fitted = canvas.PixelsPerCell();
  canvas.ZoomAbout(QPointF(50, 50), 3);
  canvas.actions().back()->trigger();
  EXPECT_DOUBLE_EQ(canvas.PixelsPerCell(), fitted);
}

// Shrunk as far as it goes, the browser keeps its controls at usable sizes.
TEST(LayerCanvas, TheSmallestBrowserKeepsItsControlsUsable) {
  DrawnLayersBrowser drawn(2, 40, 30, HeldOverhangAndIsland);
  LayerBrowser& browser = drawn.browser;
  browser.show();
  browser.resize(1, 1);
  QTest::qWait(0);
  EXPECT_GE(browser.width(), browser.minimumSizeHint().width());
  EXPECT_GE(browser.Slider().width(), 160);
  EXPECT_GE(browser.Canvas().width(), 240);
  EXPECT_GE(browser.Canvas().height(), 240);
  for (QWidget* control : browser.findChildren<QWidget*>()) {
    if (qobject_cast<QPushButton*>(control) == nullptr && qobject_cast<QSpinBox*>(control) == nullptr)
      continue;
    EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->objectName().toStdString();
  }
}

}  // namespace
}  // namespace stlprep
