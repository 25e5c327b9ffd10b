// The layer the browser shows: cell for cell the core's FillGrid, zoom and
// pan about the cursor, cells sharp on a dense screen, islands in their colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <set>
#include <string>
#include <vector>

#include "LayerBrowserFixture.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerSink.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/Shapes.h"
#include "ui/IslandSlider.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerCanvas.h"
#include "ui/MainWindow.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::LayerBrowserTest;
using shapes::StandingAndFloatingBlocks;

// FillGrid after each layer, from a build by the core alone.
std::vector<std::vector<std::int16_t>> CoreLayers(const std::string& path, const char* resolution) {
  Workspace ws;
  SetResolution(ws, resolution);
  EXPECT_TRUE(ReadStl(ws, path).Ok());
  FitZone(ws);
  shapes::DiscardSurface discard;
  std::vector<std::vector<std::int16_t>> grids;
  const Pictures pictures{discard, discard, discard, discard};
  LayerViewsSink views(ws, pictures);
  LayerCallbacks hooks;
  hooks.inOrder = [&](const BitLayer&) {
    grids.emplace_back(ws.FillGrid.begin(), ws.FillGrid.end());
    return true;
  };
  RunBuild(ws, {&views, &hooks});
  return grids;
}

// Every layer as shown, cell for cell, against FillGrid of the core's build:
// filled cells in the layer's colours, the cells below as shadow, +Y upward.
TEST_F(LayerBrowserTest, EachShownLayerIsTheCoresFillGrid) {
  const std::string path = OpenModel("inspect-cells.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "24");
  Build();
  LayerBrowser& browser = Browser();
  const auto grids = CoreLayers(path, "24");
  ASSERT_EQ(static_cast<int>(grids.size()), browser.Slider().maximum());
  const int columns = static_cast<int>(window->Session().MaxX) + 1;
  const int rows = static_cast<int>(window->Session().MaxY) + 1;
  for (int z = 1; z <= static_cast<int>(grids.size()); ++z) {
    SCOPED_TRACE(z);
    browser.SpinBox().setValue(z);
    const QImage& image = browser.Canvas().Image();
    ASSERT_EQ(image.width(), columns);
    ASSERT_EQ(image.height(), rows);
    auto cell = [&](int layer, int x, int y) {
      return layer >= 1 &&
             grids[static_cast<std::size_t>(layer - 1)][static_cast<std::size_t>(y * kGridSize + x)] == 1;
    };
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) {
        const QRgb shown = image.pixel(x, rows - 1 - y);
        const QRgb expected = cell(z, x, y)       ? LayerCanvas::kFilled
                              : cell(z - 1, x, y) ? LayerCanvas::kShadow
                                                  : LayerCanvas::kEmpty;
        ASSERT_EQ(shown, expected) << "cell " << x << ", " << y;
      }
    }
  }
}

TEST_F(LayerBrowserTest, ZoomAndPanKeepTheCellUnderTheCursor) {
  OpenModel("inspect-zoom.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "40");
  Build();
  LayerBrowser& browser = Browser();
  browser.resize(900, 640);
  browser.show();
  LayerCanvas& canvas = browser.Canvas();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  const double fitted = canvas.PixelsPerCell();
  for (const QPoint cursor : {QPoint(120, 90), QPoint(400, 300), canvas.rect().center()}) {
    SCOPED_TRACE(cursor.x());
    const QPointF before = canvas.ZonePoint(cursor);
    QWheelEvent wheel(cursor, canvas.mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &wheel);
    EXPECT_GT(canvas.PixelsPerCell(), fitted);
    EXPECT_NEAR(canvas.ZonePoint(cursor).x(), before.x(), 1e-9);
    EXPECT_NEAR(canvas.ZonePoint(cursor).y(), before.y(), 1e-9);
  }
  const QPoint from(300, 300), to(360, 250);
  const QPointF held = canvas.ZonePoint(from);
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&canvas, to);
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_NEAR(canvas.ZonePoint(to).x(), held.x(), 1e-9);
  EXPECT_NEAR(canvas.ZonePoint(to).y(), held.y(), 1e-9);

  canvas.FitZone();
  EXPECT_DOUBLE_EQ(canvas.PixelsPerCell(), fitted);
  const QPointF corner = canvas.WidgetPoint(QPointF(0, 0));
  const QPointF far = canvas.WidgetPoint(QPointF(canvas.Image().width(), canvas.Image().height()));
  EXPECT_TRUE(canvas.rect().contains(corner.toPoint()) && canvas.rect().contains(far.toPoint()))
      << "the fit shows the whole zone";
  EXPECT_LT(far.y(), corner.y()) << "+Y goes up the screen";
}

// Painted on a screen of twice the pixel density and zoomed in, every device
// pixel inside the zone has one of the cell colours or that of the cell
// lines: cells are never smoothed.
TEST_F(LayerBrowserTest, CellsStaySharpOnADenseScreen) {
  OpenModel("inspect-sharp.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "30");
  Build();
  LayerBrowser& browser = Browser();
  browser.ShowLayer(3);
  LayerCanvas& canvas = browser.Canvas();
  canvas.resize(500, 400);
  canvas.FitZone();
  // About the layer's left edge, so both filled and empty cells stay in view;
  // the zoom puts the cell edges off the pixel grid.
  const LayerRuns& runs = window->Layers().Layers().Layer(3).runs;
  const int row = runs.Rows() / 2;
  ASSERT_FALSE(runs.Row(row).empty());
  canvas.ZoomAbout(canvas.WidgetPoint(QPointF(runs.Row(row).front().first, row)), 1.7);
  QImage screen(canvas.size() * 2, QImage::Format_RGB32);
  screen.setDevicePixelRatio(2);
  canvas.render(&screen);
  // The part of the zone that shows, inside the margins the axes keep.
  const QRectF shown = canvas.Axes().shown;
  const QRect inside = QRectF(shown.topLeft() * 2, shown.bottomRight() * 2).toRect().adjusted(2, 2, -2, -2);
  ASSERT_GT(inside.width(), 100);
  const std::set<QRgb> cellColours = {LayerCanvas::kEmpty, LayerCanvas::kShadow, LayerCanvas::kFilled,
                                      LayerCanvas::kIsland, LayerCanvas::kGrid};
  std::set<QRgb> seen;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = screen.pixel(x, y) | 0xFF000000;
      ASSERT_TRUE(cellColours.contains(pixel)) << std::hex << pixel << " at " << std::dec << x << ", " << y;
      seen.insert(pixel);
    }
  }
  EXPECT_GE(seen.size(), 2u) << "the zone shows cells, not one colour";
}

// The floating block's first layer shows its cells in the island colour, the
// others not, and the facts count one island.
TEST_F(LayerBrowserTest, IslandsAreColouredAndCounted) {
  OpenModel("inspect-islands.stl", StandingAndFloatingBlocks(), "40");
  Build();
  LayerBrowser& browser = Browser();
  const LayerStore& layers = window->Layers().Layers();
  int islandLayers = 0;
  for (int z = 1; z <= layers.LayerCount(); ++z) {
    browser.ShowLayer(z);
    const QImage& image = browser.Canvas().Image();
    int islandPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) islandPixels += image.pixel(x, y) == LayerCanvas::kIsland;
    }
    EXPECT_EQ(islandPixels, layers.Layer(z).support.unsupported) << z;
    if (layers.Layer(z).support.islands == 0) continue;
    ++islandLayers;
    EXPECT_TRUE(browser.FactsText().contains(QStringLiteral("Островов: <font color=\"#e69f00\">1</font>")))
        << browser.FactsText().toStdString();
  }
  EXPECT_EQ(islandLayers, 1);
}

}  // namespace
}  // namespace stlprep
