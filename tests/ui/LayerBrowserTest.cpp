// The layer browser as a user meets it after and during a build: the slider
// over the built layers, following the build, the keys, and the facts of the
// model and the shown layer.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <vector>

#include "LayerBrowserFixture.h"
#include "slicing/LayerStore.h"
#include "support/Shapes.h"
#include "ui/IslandSlider.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerCanvas.h"
#include "ui/LayerSession.h"
#include "ui/MainWindow.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::LayerBrowserTest;

TEST_F(LayerBrowserTest, TheSliderCoversTheBuiltLayersAndANewFitDropsThem) {
  OpenModel("inspect-range.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "30");
  LayerBrowser& browser = Browser();
  EXPECT_EQ(browser.Slider().maximum(), 0);
  EXPECT_EQ(browser.ShownLayer(), 0);
  Build();
  const int lastLayer = static_cast<int>(window->Session().MaxZ);
  EXPECT_EQ(browser.Slider().minimum(), 1);
  EXPECT_EQ(browser.Slider().maximum(), lastLayer);
  EXPECT_EQ(browser.SpinBox().maximum(), lastLayer);
  EXPECT_EQ(browser.ShownLayer(), lastLayer) << "it followed the build to the newest layer";
  EXPECT_TRUE(browser.windowTitle().startsWith(QStringLiteral("Слои — inspect-range.stl, слой ")));

  Find<QPushButton>("Command13")->click();  // turn about X: a new fit
  EXPECT_EQ(browser.Slider().maximum(), 0);
  EXPECT_EQ(browser.ShownLayer(), 0);
  EXPECT_FALSE(window->LayerTools().SaveLayer()->isEnabled());
  EXPECT_FALSE(window->LayerTools().SaveAllLayers()->isEnabled());
}

// The cell size in file units comes from the load's fit and stays through
// every refit after a transform, which starts from cells, not file units.
TEST_F(LayerBrowserTest, TheCellSizeInFileUnitsSurvivesTransforms) {
  OpenModel("inspect-units.stl", shapes::MakeBox({0, 0, 0}, {6, 9, 12}), "40");
  const double cell = 12.0 / 40;
  EXPECT_NEAR(window->Layers().Model().fileUnitsPerCell, cell, 1e-6);
  for (const char* button : {"Command13", "Command11", "Command15"}) {
    SCOPED_TRACE(button);
    Find<QPushButton>(button)->click();
    EXPECT_NEAR(window->Layers().Model().fileUnitsPerCell, cell, 1e-5);
  }
  EXPECT_EQ(window->Layers().Model().transforms.size(), 3u);
  window->OpenModel(QString::fromStdString(shapes::TempPath("inspect-units.stl")));
  EXPECT_TRUE(window->Layers().Model().transforms.empty()) << "a new load starts afresh";
  Build();
  EXPECT_TRUE(Browser().FactsText().contains(QStringLiteral("Клетка: 0,3 ед.")))
      << Browser().FactsText().toStdString();
}

// The model's facts say what the load found in the mesh: a box with one
// normal reversed and one facet missing shows both.
TEST_F(LayerBrowserTest, ModelFactsShowTheMesh) {
  shapes::Mesh box = shapes::MakeBox({0, 0, 0}, {6, 9, 12});
  OpenModel("inspect-mesh.stl", box, "40");
  for (const char* fact : {"Оболочек: 1<br>", "Нормалей внутрь тела: 0<br>", "Рёбер не у двух граней: 0<br>",
                           "Объём: 648 мм³"}) {
    EXPECT_TRUE(Browser().FactsText().contains(QString::fromUtf8(fact))) << fact;
  }
  box.pop_back();
  OpenModel("inspect-mesh-open.stl", box, "40");
  EXPECT_TRUE(Browser().FactsText().contains(QString::fromUtf8("Рёбер не у двух граней: 3<br>")))
      << Browser().FactsText().toStdString();
}

// The model's size comes from its vertices, not from whole cells: a 5.5 mm
// head reads 5,5 at R = 200 (5.46 as 199 cells of 0.0275 mm would say), also
// after a turn that puts its depth upright.
TEST_F(LayerBrowserTest, TheSizeIsTheVerticesExtentInMillimetres) {
  OpenModel("inspect-size.stl", shapes::MakeBox({0, 0, 0}, {5.5F, 3, 2}), "200");
  Build();
  EXPECT_TRUE(Browser().FactsText().contains(QStringLiteral("Размер: 5,5 × 3 × 2 мм")))
      << Browser().FactsText().toStdString();
  Find<QPushButton>("Command13")->click();
  Build();
  EXPECT_TRUE(Browser().FactsText().contains(QStringLiteral("Размер: 5,5 × 2 × 3 мм")))
      << Browser().FactsText().toStdString();
}

// The layer's height is a counted noun in the form its number takes.
TEST_F(LayerBrowserTest, TheHeightInCellsTakesTheFormOfItsNumber) {
  OpenModel("inspect-height.stl", shapes::MakeBox({0, 0, 0}, {6, 9, 12}), "40");
  Build();
  const struct {
    int layer;
    const char* height;
  } cases[] = {{1, "Высота: 1 клетка,"},   {2, "Высота: 2 клетки,"},   {5, "Высота: 5 клеток,"},
               {11, "Высота: 11 клеток,"}, {21, "Высота: 21 клетка,"}, {22, "Высота: 22 клетки,"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    Browser().SpinBox().setValue(c.layer);
    ASSERT_EQ(Browser().ShownLayer(), c.layer);
    EXPECT_TRUE(Browser().FactsText().contains(QString::fromUtf8(c.height)))
        << Browser().FactsText().toStdString();
  }
}

// During a build the layer browser follows the newest layer until the user moves
// it; from then on it stays where the user put it. The build is long enough
// for its layers to arrive over many turns of the event loop.
TEST_F(LayerBrowserTest, FollowsTheBuildUntilTheUserMovesIt) {
  OpenModel("inspect-follow.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "1000");
  LayerBrowser& browser = Browser();
  const int lastLayer = static_cast<int>(window->Session().MaxZ);
  struct Seen {
    int built, shown;
  };
  std::vector<Seen> seen;
  int movedAt = 0;  // the layers built when the user moved the slider
  QObject::connect(&window->Layers(), &LayerSession::LayersChanged, &browser, [&] {
    const int built = window->Layers().Layers().LayerCount();
    seen.push_back({built, browser.ShownLayer()});
    if (movedAt == 0 && built >= 5 && built < lastLayer) {
      movedAt = built;
      browser.Slider().setValue(3);
    }
  });
  Build();
  ASSERT_GT(movedAt, 0) << "layers arrived while the build ran";
  ASSERT_GT(seen.back().built, movedAt) << "more layers arrived after the move";
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.built);
    EXPECT_EQ(s.shown, s.built <= movedAt ? s.built : 3);
  }
  EXPECT_EQ(browser.ShownLayer(), 3);
  EXPECT_EQ(browser.SpinBox().value(), 3);
  EXPECT_EQ(browser.Slider().maximum(), lastLayer);
}

TEST_F(LayerBrowserTest, KeysMoveThroughTheLayers) {
  OpenModel("inspect-keys.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "40");
  Build();
  LayerBrowser& browser = Browser();
  const int last = browser.Slider().maximum();
  ASSERT_GE(last, 30);
  const struct {
    Qt::Key key;
    int shown;
  } steps[] = {{Qt::Key_Home, 1},   {Qt::Key_Up, 2},       {Qt::Key_PageUp, 12},
               {Qt::Key_Down, 11},  {Qt::Key_PageDown, 1}, {Qt::Key_Down, 1},
               {Qt::Key_End, last}, {Qt::Key_Up, last},    {Qt::Key_PageDown, last - 10}};
  for (QWidget* focus :
       std::initializer_list<QWidget*>{&browser.Slider(), &browser.SpinBox(), &browser.Canvas()}) {
    for (const auto& step : steps) {
      QTest::keyClick(focus, step.key);
      EXPECT_EQ(browser.ShownLayer(), step.shown) << focus->metaObject()->className() << " key " << step.key;
    }
  }
}

}  // namespace
}  // namespace stlprep
