// The layer browser as a user meets it after and during a build: the slider
// over the built layers, the shown layer against the core's FillGrid, zoom and
// pan about the cursor, islands, keys, and saving a layer, all layers (against
// the tool's own folder) and a picture, cancelled or refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <memory>

#include "GivenPathDialog.h"
#include "GivenSaveDialog.h"
#include "LayerBrowserFixture.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerViewsSink.h"
#include "support/DiscardSurface.h"
#include "support/FullDisk.h"
#include "support/OneLanguage.h"
#include "support/Shapes.h"
#include "ui/IslandList.h"
#include "ui/IslandSlider.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerCanvas.h"
#include "ui/MainWindow.h"
#include "ui/SaveProgress.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::FileNames;
using shapes::FreshFolder;
using shapes::LayerBrowserTest;
using shapes::ReadWholeFile;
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

// "Сохранить все слои…" gives, file for file, what the tool writes with
// -o DIR --views --islands for the same file, resolution and transforms.
TEST_F(LayerBrowserTest, SavedFolderIsTheToolsFolder) {
  const std::string path = OpenModel("inspect-save.stl", StandingAndFloatingBlocks(), "30");
  Find<QPushButton>("Command15")->click();  // turn about Z
  Find<QPushButton>("Command11")->click();  // mirror in Y
  Build();
  saveDialog.folder = QString::fromStdString(FreshFolder("inspect-save-window"));
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  window->LayerTools().SaveAllLayers()->trigger();
  ASSERT_TRUE(ended.wait(20000));
  EXPECT_TRUE(ended.front().front().toBool());
  EXPECT_TRUE(messages.shown.empty());

  const std::string toolFolder = FreshFolder("inspect-save-tool");
  QProcess tool;
  tool.start(QStringLiteral(STLPREP_SLICE_PATH),
             {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-t"),
              QStringLiteral("turn-z"), QStringLiteral("-t"), QStringLiteral("mirror-y"),
              QStringLiteral("-o"), QString::fromStdString(toolFolder), QStringLiteral("--views"),
              QStringLiteral("--islands"), QString::fromStdString(path)});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  const std::string windowFolder = saveDialog.folder.toStdString();
  const std::set<std::string> names = FileNames(toolFolder);
  EXPECT_EQ(FileNames(windowFolder), names);
  EXPECT_TRUE(names.contains("islands-0001.png") && names.contains("stack.png") &&
              names.contains("summary.json"));
  for (const std::string& name : names) {
    EXPECT_EQ(ReadWholeFile(windowFolder + "/" + name), ReadWholeFile(toolFolder + "/" + name)) << name;
  }
  EXPECT_NE(ReadWholeFile(windowFolder + "/summary.json").find("\"transforms\": [\"turn-z\", \"mirror-y\"]"),
            std::string::npos);
}

// A save over an earlier, larger one leaves exactly its own files of the
// tool's names beside the user's: the earlier save's later layers go.
TEST_F(LayerBrowserTest, ASmallerSaveRemovesTheEarlierSavesFiles) {
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  const auto saveInto = [&](const std::string& folder) {
    saveDialog.folder = QString::fromStdString(folder);
    window->LayerTools().SaveAllLayers()->trigger();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(ended.takeFirst().front().toBool());
  };
  const std::string folder = FreshFolder("inspect-smaller");
  OpenModel("inspect-smaller.stl", StandingAndFloatingBlocks(), "30");
  Build();
  saveInto(folder);
  shapes::WriteFile(folder + "/notes.txt", "the user's");
  ASSERT_TRUE(FileNames(folder).contains("layer-0030.png"));
  OpenModel("inspect-smaller.stl", StandingAndFloatingBlocks(), "12");
  Build();
  saveInto(folder);
  const std::string alone = FreshFolder("inspect-smaller-alone");
  saveInto(alone);
  EXPECT_EQ(shapes::DifferingFiles(folder, alone), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(ReadWholeFile(folder + "/notes.txt"), "the user's");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LayerBrowserTest, ACancelledSaveLeavesNothing) {
  OpenModel("inspect-cancel.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "60");
  Build();
  const std::string folder = FreshFolder("inspect-cancel");
  shapes::WriteFile(folder + "/layer-0001.png", "an older file");
  saveDialog.folder = QString::fromStdString(folder);
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  window->LayerTools().SaveAllLayers()->trigger();
  SaveProgress* progress = window->LayerTools().FolderSaveProgress();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return progress->StepsDone() >= 3; }, 20000));
  progress->Cancel();
  ASSERT_TRUE(ended.count() == 1 || ended.wait(5000));
  EXPECT_FALSE(ended.front().front().toBool());
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"layer-0001.png"}) << "nothing new, no staging left";
  EXPECT_EQ(ReadWholeFile(folder + "/layer-0001.png"), "an older file");
  EXPECT_TRUE(messages.shown.empty()) << "a cancel is no error";
  EXPECT_TRUE(window->LayerTools().SaveAllLayers()->isEnabled()) << "a new save can start";
}

TEST_F(LayerBrowserTest, AnUnwritableFolderGetsAMessageAndLosesNothing) {
  OpenModel("inspect-refused.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "20");
  Build();
  const std::string folder = FreshFolder("inspect-refused");
  shapes::WriteFile(folder + "/plain", "a file");
  saveDialog.folder = QString::fromStdString(folder + "/plain/out");
  window->LayerTools().SaveAllLayers()->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("Сохранить все слои"));
  EXPECT_EQ(messages.shown[0].text,
            QStringLiteral("«%1/plain/out»: не удалось создать папку: часть пути не является папкой")
                .arg(folder.c_str()));
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"plain"});
  EXPECT_EQ(ReadWholeFile(folder + "/plain"), "a file");

  saveDialog.file = QString::fromStdString(folder + "/plain/layer.png");
  window->LayerTools().SaveLayer()->trigger();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown.back().title, QStringLiteral("Сохранить слой"));
  EXPECT_EQ(messages.shown.back().text,
            QStringLiteral("«%1/plain/layer.png»: не удалось создать файл: часть пути не является папкой")
                .arg(folder.c_str()));
}

// A write that fails midway is told in Russian alone, naming the file as the
// user chose it and never its temporary, for a single file and a folder.
TEST_F(LayerBrowserTest, AFailedWriteIsToldInRussianAlone) {
  OpenModel("inspect-full.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "20");
  Build();
  const std::string folder = FreshFolder("inspect-full");
  saveDialog.file = QString::fromStdString(folder + "/layer.png");
  saveDialog.folder = QString::fromStdString(folder + "/all");
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  {
    shapes::FullDisk full;
    window->LayerTools().SaveLayer()->trigger();
    window->LayerTools().SavePicture(0);
    window->LayerTools().SaveAllLayers()->trigger();
    ASSERT_TRUE(ended.count() == 1 || ended.wait(5000));
  }
  ASSERT_EQ(messages.shown.size(), 3u);
  const QString tooLarge = QStringLiteral(": не удалось записать файл: файл слишком велик");
  EXPECT_EQ(messages.shown[0].text, QStringLiteral("«%1/layer.png»").arg(folder.c_str()) + tooLarge);
  EXPECT_EQ(messages.shown[1].text, QStringLiteral("«%1/layer.png»").arg(folder.c_str()) + tooLarge)
      << "the picture goes where the dialog says too";
  EXPECT_EQ(messages.shown[2].text, QStringLiteral("«%1/all/layer-0001.png»").arg(folder.c_str()) + tooLarge)
      << "named where it was to appear, not in the staging folder";
  for (const auto& shown : messages.shown) EXPECT_EQ(support::EnglishWordIn(shown.text.toStdString()), "");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"all"});
  EXPECT_EQ(FileNames(folder + "/all"), std::set<std::string>{});
}

// The shown layer saved alone is the tool's layer image; a picture is saved
// as its surface's pixels.
TEST_F(LayerBrowserTest, SavesTheShownLayerAndAPicture) {
  OpenModel("inspect-one.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "24");
  Build();
  LayerBrowser& browser = Browser();
  browser.ShowLayer(4);
  const std::string folder = FreshFolder("inspect-one");
  saveDialog.file = QString::fromStdString(folder + "/fourth.png");
  window->LayerTools().SaveLayer()->trigger();
  EXPECT_EQ(saveDialog.suggested, QStringLiteral("layer-0004.png"));
  const shapes::PngFile png = shapes::ReadPng(folder + "/fourth.png");
  ASSERT_TRUE(png.ok) << png.message;
  const LayerRuns& runs = window->Layers().Layers().Layer(4).runs;
  ASSERT_EQ(png.width, runs.Columns());
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      ASSERT_EQ(png.bytes[static_cast<std::size_t>(y * png.width + x)], runs.Cell(x, y) ? 255 : 0)
          << x << ", " << y;
    }
  }

  saveDialog.file = QString::fromStdString(folder + "/pile.png");
  window->LayerTools().SavePicture(3);
  EXPECT_EQ(saveDialog.suggested, QStringLiteral("stack.png"));
  const shapes::PngFile pile = shapes::ReadPng(folder + "/pile.png");
  ASSERT_TRUE(pile.ok) << pile.message;
  EXPECT_EQ(pile.width, kPicture4Size.width);
  EXPECT_EQ(pile.channels, 3);
}

TEST_F(LayerBrowserTest, PicturesOpenTheBrowserAndOfferTheSaves) {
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
  auto* menu = picture1->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("Слои…"), QStringLiteral("Сохранить слой…"),
                         QStringLiteral("Сохранить все слои…"), QStringLiteral("Сохранить изображение…"),
                         QStringLiteral("Машина…"), QStringLiteral("вписать в R клеток"),
                         QStringLiteral("в натуральную величину"), QStringLiteral("файл в миллиметрах"),
                         QStringLiteral("файл в дюймах"), QStringLiteral("Сохранить задание…")}));
  EXPECT_EQ(window->LayerTools().OpenBrowser()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  menu->close();
}

// Enter in the resolution box is "ОК"; Ctrl+O, F5, Esc and Ctrl+L act as
// their buttons and menu item do.
TEST_F(LayerBrowserTest, MainWindowKeys) {
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* text1 = Find<QLineEdit>("Text1");
  text1->setFocus();
  text1->setText(QStringLiteral("1000"));  // a long build, so that Esc comes while it runs
  QTest::keyClick(text1, Qt::Key_Return);
  EXPECT_EQ(window->Session().ResX, "1000");

  const std::string path = shapes::TempPath("inspect-keys-open.stl");
  shapes::WriteFile(path, shapes::BinaryStlBytes(shapes::MakePyramid(0, 0, 10, 6, 0, 8)));
  dialog.path = QString::fromStdString(path);
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(window->Session().FacetCount, 6);

  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_TRUE(window->IsBuilding()) << "F5 started the build";
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->IsBuilding(); }, 20000));
  const int kept = window->Layers().Layers().LayerCount();
  EXPECT_EQ(kept, window->Session().LayerZ) << "every layer handed on before the stop is kept";
  EXPECT_LT(kept, static_cast<int>(window->Session().MaxZ)) << "Esc stopped it";
  EXPECT_EQ(window->StatusText(), QStringLiteral("Остановлено"));
  EXPECT_TRUE(window->LayerTools().SaveLayer()->isEnabled());
  EXPECT_FALSE(window->LayerTools().SaveAllLayers()->isEnabled()) << "the tool's folder needs every layer";
  EXPECT_EQ(window->LayerTools().SaveAllLayers()->toolTip(),
            QStringLiteral("Сначала постройте все слои модели"));

  QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_NE(window->LayerTools().Browser(), nullptr);
  EXPECT_TRUE(window->LayerTools().Browser()->isVisible());
}

}  // namespace
}  // namespace stlprep
