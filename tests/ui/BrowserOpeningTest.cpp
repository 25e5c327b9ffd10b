// Opening the layer browser where the user looks: a double click on the layer
// view or the pile at the layer they show, during a build and after it,
// Ctrl+L where the browser was left, the pictures' menu with the saves; and
// the cursor's readout in file units after the model's turns and mirrors.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "LayerBrowserFixture.h"
#include "slicing/LayerStore.h"
#include "ui/LayerCanvas.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

using support::LayerBrowserTest;

// Drives a main window with synthetic clicks, moves and menu events and checks which layer the
// browser shows and what it says. The tests build a model first, except the last, which works on a
// window with no model opened. Layers count from 1, so the layer count is also the newest layer's
// number and serves as the expected value after a double click. The double-click tests that check
// a layer first move the browser elsewhere and hide it, so the right number cannot be a leftover.
TEST_F(LayerBrowserTest, ADoubleClickOpensTheBrowserAtTheLayerThePictureShows) {
  OpenModel("open-at.stl", support::MakePyramid(0, 0, 10, 6, 0, 8), "30");
  Build();
  const int last = window->Layers().Layers().LayerCount();
  ASSERT_GT(last, 10);
  for (const char* picture : {"Picture2", "Picture4"}) {
    SCOPED_TRACE(picture);
    LayerBrowser& browser = Browser();
    // Layer 3 differs from the last one, as the count above 10 ensures, so the click has to both
    // show the browser and move it.
    browser.ShowLayer(3);
    browser.hide();
    QTest::mouseDClick(Find<SurfaceView>(picture), Qt::LeftButton);
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(browser.ShownLayer(), last) << "the layer view and the pile's top show the last layer built";
  }
  Browser().ShowLayer(5);
  Browser().hide();
  // Triggering the action tests where it opens; that Ctrl+L is its key is compared in the last
  // test.
  window->LayerTools().OpenBrowser()->trigger();  // Ctrl+L
  EXPECT_EQ(window->LayerTools().Browser()->ShownLayer(), 5) << "Ctrl+L opens at the layer last browsed";
}

TEST_F(LayerBrowserTest, ADoubleClickDuringABuildOpensAtTheNewestLayer) {
  OpenModel("open-during.stl", support::MakePyramid(0, 0, 10, 6, 0, 8), "1000");
  Browser().ShowLayer(1);
  Browser().hide();
  // Clicked here and not through Build(), which would wait for the end and leave no running build
  // to open into.
  Find<QPushButton>("Command7")->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->Layers().Layers().LayerCount() >= 5; }, 20000));
  QTest::mouseDClick(Find<SurfaceView>("Picture2"), Qt::LeftButton);
  // Counted after the click, because layers may arrive while it is handled and an earlier count
  // could lag behind the browser.
  const int newest = window->Layers().Layers().LayerCount();
  EXPECT_EQ(window->LayerTools().Browser()->ShownLayer(), newest);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->IsBuilding(); }, 20000));
  EXPECT_EQ(window->LayerTools().Browser()->ShownLayer(), window->Layers().Layers().LayerCount())
      << "opened at the newest layer, it follows the build";
}

// After a turn and a mirror, each cell's readout says what the kept layer
// holds there, at the cursor's place in file units (0,5 a cell).
TEST_F(LayerBrowserTest, TheReadoutFollowsTheTransformedLayers) {
  OpenModel("open-readout.stl", support::StandingAndFloatingBlocks(), "40");
  for (const char* button : {"Command15", "Command11"}) Find<QPushButton>(button)->click();
  Build();
  // The two blocks together span 20 units at their longest, and 40 cells over that length give 20
  // / 40 = 0.5 units a cell.
  const double cell = window->Layers().Model().fileUnitsPerCell;
  ASSERT_NEAR(cell, 0.5, 1e-6);
  LayerBrowser& browser = Browser();
  browser.resize(1000, 700);
  const LayerStore& layers = window->Layers().Layers();
  int islandLayer = 0;
  for (int z = 1; z <= layers.LayerCount() && islandLayer == 0; ++z) {
    if (layers.Layer(z).support.islands > 0) islandLayer = z;
  }
  // An island on layer 1 would leave no layer below it, and the loop reads that layer to tell held
  // cells from island cells.
  ASSERT_GT(islandLayer, 1);
  browser.ShowLayer(islandLayer);
  LayerCanvas& canvas = browser.Canvas();
  // Fitted before WidgetPoint is asked, since a cell's place on the widget depends on the zoom.
  canvas.FitZone();
  int seen[3] = {0, 0, 0};  // empty, filled (held), island
  for (int y = 0; y < layers.Rows(); y += 3) {
    for (int x = 0; x < layers.Columns(); x += 3) {
      // Aims at the middle of the cell, half a cell from its edges, so that rounding does not put
      // the cursor on a neighbour.
      const QPointF at = canvas.WidgetPoint(QPointF(x + 0.5, y + 0.5));
      QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      // sendEvent returns only once the canvas has handled the move, so the label is read at once,
      // without turning the event loop.
      QApplication::sendEvent(&canvas, &move);
      const QString text = browser.Readout().text();
      ASSERT_TRUE(text.startsWith(QStringLiteral("Клетка %1, %2 · ").arg(x).arg(y))) << text.toStdString();
      const StoredLayer& layer = layers.Layer(islandLayer);
      const bool filled = layer.runs.Cell(x, y);
      // The expected word comes from the stored runs of two layers, not from the browser: a filled
      // cell above a filled one is held, above an empty one it belongs to an island.
      const bool held = layers.Layer(islandLayer - 1).runs.Cell(x, y);
      const QString kind = !filled ? QStringLiteral("пусто")
                           : held  ? QStringLiteral("заполнена")
                                   : QStringLiteral("остров");
      EXPECT_TRUE(text.endsWith(QStringLiteral(" · ") + kind))
          << x << ", " << y << ": " << text.toStdString();
      ++seen[!filled ? 0 : held ? 1 : 2];
    }
  }
  // Without these counts the loop could pass on a layer where it met only empty cells.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  // The middle of cell 3, 2 gives 3.5 × 0.5 = 1.75 and 2.5 × 0.5 = 1.25, shown with a decimal
  // comma.
  const QPointF at = canvas.WidgetPoint(QPointF(3.5, 2.5));
  QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &move);
  EXPECT_TRUE(browser.Readout().text().contains(QStringLiteral("X 1,75 ед., Y 1,25 ед.")))
      << browser.Readout().text().toStdString();
}

TEST_F(LayerBrowserTest, PicturesOpenTheBrowserAndOfferTheSaves) {
  // Asked of the window directly, because the fixture's Browser() would itself open one.
  EXPECT_EQ(window->LayerTools().Browser(), nullptr);
  auto* picture1 = Find<SurfaceView>("Picture1");
  QTest::mouseDClick(picture1, Qt::LeftButton);
  EXPECT_EQ(window->LayerTools().Browser(), nullptr) << "the model views do not open it";
  for (const char* name : {"Picture2", "Picture4"}) {
    QTest::mouseDClick(Find<SurfaceView>(name), Qt::LeftButton);
    ASSERT_NE(window->LayerTools().Browser(), nullptr) << name;
    EXPECT_TRUE(window->LayerTools().Browser()->isVisible()) << name;
    window->LayerTools().Browser()->hide();
  }
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                              picture1->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(picture1, &menuEvent);
  // Found as a child of the picture after the event has returned, so the menu must be shown
  // without blocking and still exist here.
  auto* menu = picture1->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  // The order counts as well as the words, so an entry added, renamed or moved in the menu has to
  // change here too.
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("Слои…"), QStringLiteral("Сохранить слой…"),
                         QStringLiteral("Сохранить все слои…"), QStringLiteral("Сохранить изображение…"),
                         QStringLiteral("Машина…"), QStringLiteral("вписать в R клеток"),
                         QStringLiteral("в натуральную величину"), QStringLiteral("файл в миллиметрах"),
                         QStringLiteral("файл в дюймах"), QStringLiteral("Сохранить задание…")}));
  EXPECT_EQ(window->LayerTools().OpenBrowser()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  menu->close();
}

}  // namespace
}  // namespace stlprep
