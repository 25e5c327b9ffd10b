// Finding the layers that will fail: F3 and Shift+F3 between the layers with
// islands, the minimum island size hiding specks but not the real island,
// the marks along the slider and the "Острова" list that goes to an island.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <set>

#include "DrawnLayersBrowser.h"
#include "ui/IslandList.h"
#include "ui/IslandSlider.h"
#include "ui/LayerCanvas.h"

namespace stlprep {
namespace {

using support::DrawnLayersBrowser;

constexpr int kColumns = 40, kRows = 30, kLayers = 12;

// Every layer stands on a held block; layer 4 adds a one-cell speck, layer 7
// a 3 × 3 island at columns 20..22, rows 15..17 and a speck, layer 10 a
// two-cell speck. Only layer 7's island is real.
void IslandsAtKnownLayers(int z, BitLayer& layer) {
  for (int y = 0; y < 10; ++y) layer.SetRun(y, 0, 9);
  if (z == 4) layer.Set(30, 25);
  if (z == 7) {
    for (int y = 15; y <= 17; ++y) layer.SetRun(y, 20, 22);
    layer.Set(35, 5);
  }
  if (z == 10) layer.SetRun(20, 30, 31);
}

int IslandPixels(LayerBrowser& browser) {
  const QImage& image = browser.Canvas().Image();
  int pixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) pixels += image.pixel(x, y) == LayerCanvas::kIsland;
  }
  return pixels;
}

TEST(IslandBrowsing, F3AndShiftF3GoToTheLayersWithIslands) {
  DrawnLayersBrowser drawn(kLayers, kColumns, kRows, IslandsAtKnownLayers);
  LayerBrowser& browser = drawn.browser;
  browser.ShowLayer(1);
  const struct {
    Qt::KeyboardModifiers modifiers;
    int shown;
  } steps[] = {{Qt::NoModifier, 4},    {Qt::NoModifier, 7},    {Qt::NoModifier, 10},  {Qt::NoModifier, 10},
               {Qt::ShiftModifier, 7}, {Qt::ShiftModifier, 4}, {Qt::ShiftModifier, 4}};
  for (QWidget* focus :
       std::initializer_list<QWidget*>{&browser.Canvas(), &browser.Slider(), &browser.SpinBox()}) {
    browser.ShowLayer(1);
    for (const auto& step : steps) {
      QTest::keyClick(focus, Qt::Key_F3, step.modifiers);
      EXPECT_EQ(browser.ShownLayer(), step.shown) << focus->metaObject()->className();
    }
  }
  browser.ShowLayer(kLayers);
  QTest::keyClick(&browser.Canvas(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(browser.ShownLayer(), 10);
  EXPECT_EQ(browser.Slider().MarkedLayers(), (std::vector<int>{4, 7, 10}));
}

// The slider as painted: a mark in the islands' colour under the handle's
// place for each island layer, and none anywhere else.
TEST(IslandBrowsing, TheSliderMarksTheIslandLayers) {
  DrawnLayersBrowser drawn(kLayers, kColumns, kRows, IslandsAtKnownLayers);
  IslandSlider& slider = drawn.browser.Slider();
  slider.resize(400, slider.minimumHeight());
  QImage painted(slider.size(), QImage::Format_RGB32);
  slider.render(&painted);
  std::set<int> markedColumns;
  for (int z : {4, 7, 10}) markedColumns.insert(slider.PositionOfLayer(z));
  ASSERT_EQ(markedColumns.size(), 3u);
  const int y = painted.height() - 2;
  for (int x = 0; x < painted.width(); ++x)
    EXPECT_EQ((painted.pixel(x, y) | 0xFF000000) == LayerCanvas::kIsland, markedColumns.contains(x)) << x;
}

TEST(IslandBrowsing, WithoutIslandsTheKeysStayPut) {
  DrawnLayersBrowser drawn(kLayers, kColumns, kRows, [](int, BitLayer& layer) { layer.SetRun(3, 2, 8); });
  LayerBrowser& browser = drawn.browser;
  for (int from : {1, 6, kLayers}) {
    browser.ShowLayer(from);
    QTest::keyClick(&browser.Canvas(), Qt::Key_F3);
    EXPECT_EQ(browser.ShownLayer(), from);
    QTest::keyClick(&browser.Canvas(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(browser.ShownLayer(), from);
  }
  EXPECT_TRUE(browser.Slider().MarkedLayers().empty());

  DrawnLayersBrowser none(0, kColumns, kRows, [](int, BitLayer&) {});
  QTest::keyClick(&none.browser.Canvas(), Qt::Key_F3);
  EXPECT_EQ(none.browser.ShownLayer(), 0);
}

// A minimum of 3 cells leaves layer 7's island, drops the specks from the
// keys, the marks, the picture, the count and the saved summary, keeps the
// unsupported cells, and is there again in the next session.
TEST(IslandBrowsing, TheMinimumSizeHidesSpecksButNotTheRealIsland) {
  DrawnLayersBrowser drawn(kLayers, kColumns, kRows, IslandsAtKnownLayers);
  LayerBrowser& browser = drawn.browser;
  browser.ShowLayer(7);
  EXPECT_EQ(IslandPixels(browser), 10);
  EXPECT_TRUE(browser.FactsText().contains(QStringLiteral("Островов: <font color=\"#e69f00\">2</font>")))
      << browser.FactsText().toStdString();

  browser.MinIslandBox().setValue(3);
  EXPECT_EQ(drawn.session.MinIslandCells(), 3);
  EXPECT_EQ(IslandPixels(browser), 9) << "the speck beside the island shows as a filled cell";
  EXPECT_TRUE(browser.FactsText().contains(QStringLiteral("Островов: <font color=\"#e69f00\">1</font>")));
  EXPECT_TRUE(browser.FactsText().contains(QStringLiteral("Крупнейший: 9 клеток, 9 ед.²")));
  EXPECT_TRUE(browser.FactsText().contains(QStringLiteral("Клеток без опоры: 10")));
  EXPECT_EQ(browser.Slider().MarkedLayers(), (std::vector<int>{7}));
  browser.ShowLayer(4);
  EXPECT_EQ(IslandPixels(browser), 0);
  EXPECT_TRUE(browser.FactsText().contains(QStringLiteral("Островов: 0<br>"))) << "no colour for none";
  browser.ShowLayer(1);
  QTest::keyClick(&browser.Canvas(), Qt::Key_F3);
  EXPECT_EQ(browser.ShownLayer(), 7);
  QTest::keyClick(&browser.Canvas(), Qt::Key_F3);
  EXPECT_EQ(browser.ShownLayer(), 7);
  std::vector<std::int64_t> counted(kLayers, 0);
  counted[6] = 1;
  EXPECT_EQ(drawn.session.Summary().islands, counted);

  LayerSession next;
  EXPECT_EQ(next.MinIslandCells(), 3) << "remembered in the settings";
  browser.MinIslandBox().setValue(10);
  EXPECT_TRUE(browser.Slider().MarkedLayers().empty());
  browser.ShowLayer(7);
  EXPECT_EQ(IslandPixels(browser), 0);
}

// The list has a row per layer with islands; choosing one shows its layer
// with its largest island in the middle of the picture.
TEST(IslandBrowsing, TheIslandListGoesToTheLargestIsland) {
  DrawnLayersBrowser drawn(kLayers, kColumns, kRows, IslandsAtKnownLayers);
  LayerBrowser& browser = drawn.browser;
  browser.resize(1000, 700);
  browser.show();
  browser.ShowLayer(1);
  browser.findChild<QPushButton*>(QStringLiteral("ShowIslandList"))->click();
  IslandList& list = browser.Islands();
  EXPECT_TRUE(list.isVisible());
  QTableWidget& table = list.Table();
  auto rowText = [&table](int row) {
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column) texts << table.item(row, column)->text();
    return texts;
  };
  ASSERT_EQ(table.rowCount(), 3);
  EXPECT_EQ(rowText(0), (QStringList{"4", "1", "1", "1", "1"}));
  EXPECT_EQ(rowText(1), (QStringList{"7", "2", "10", "9", "9"}));
  EXPECT_EQ(rowText(2), (QStringList{"10", "1", "2", "2", "2"}));

  LayerCanvas& canvas = browser.Canvas();
  canvas.ZoomAbout(QPointF(100, 100), 3);
  table.setCurrentCell(1, 2);
  EXPECT_EQ(browser.ShownLayer(), 7);
  const QPointF middle = canvas.ZonePoint(canvas.Axes().plot.center());
  EXPECT_NEAR(middle.x(), 21.5, 1e-9);
  EXPECT_NEAR(middle.y(), 16.5, 1e-9);

  browser.MinIslandBox().setValue(2);
  ASSERT_EQ(table.rowCount(), 2) << "the list follows the minimum";
  EXPECT_EQ(rowText(1), (QStringList{"10", "1", "2", "2", "2"}));
}

}  // namespace
}  // namespace stlprep
