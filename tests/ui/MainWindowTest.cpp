// frmMain as a user meets it: its layout and captions, the port and
// resolution start-up, opening files, the axis buttons, and the layer build
// with "Стоп", each checked against what the core alone does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <array>
#include <memory>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "PaintCounter.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "preview/ModelPreview.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerViewsSink.h"
#include "support/Shapes.h"
#include "ui/MainWindow.h"
#include "ui/StatusPanels.h"
#include "ui/SurfaceView.h"

namespace {

using stlprep::Colour;
using stlprep::Pictures;
using stlprep::RasterSurface;
using stlprep::SurfaceView;
using stlprep::Transform;
using stlprep::Workspace;
namespace shapes = stlprep::support;

using PicturePixels = std::array<std::vector<std::uint32_t>, 4>;

constexpr Colour kProbe = 0x00FF00;
const char* const kPictureNames[] = {"Picture1", "Picture2", "Picture3", "Picture4"};

// The same work done by the core alone on surfaces of the window's sizes.
struct CoreSession {
  Workspace ws;
  RasterSurface picture1{stlprep::kPicture1Size.width, stlprep::kPicture1Size.height};
  RasterSurface picture2{stlprep::kPicture2Size.width, stlprep::kPicture2Size.height};
  RasterSurface picture3{stlprep::kPicture3Size.width, stlprep::kPicture3Size.height};
  RasterSurface picture4{stlprep::kPicture4Size.width, stlprep::kPicture4Size.height};
  Pictures pictures{picture1, picture2, picture3, picture4};

  CoreSession(const std::string& resolution, const std::string& model) {
    EXPECT_TRUE(stlprep::SetResolution(ws, resolution).Ok());
    if (!model.empty()) {
      EXPECT_TRUE(stlprep::ReadStl(ws, model).Ok());
    }
    stlprep::FitZone(ws);
    stlprep::Show3D(ws, pictures);
  }
  PicturePixels Pixels() const {
    return {picture1.Pixels(), picture2.Pixels(), picture3.Pixels(), picture4.Pixels()};
  }
};

// A model with no symmetry, so every mirror and turn draws differently.
shapes::Mesh LopsidedPyramid() { return shapes::MakePyramid(0, 0, 10, 6, 1, 8); }

// "Куб" in Windows-1251, as a header written on a Russian desktop would be.
const std::string kCyrillicHeader = "\xCA\xF3\xE1 model";

class MainWindow : public ::testing::Test {
 protected:
  shapes::RecordingPort port;
  shapes::GivenPathDialog dialog;
  shapes::RecordedMessages messages;
  std::unique_ptr<stlprep::MainWindow> window =
      std::make_unique<stlprep::MainWindow>(&port, dialog, messages);

  template <typename Control>
  Control* Find(const char* name) {
    auto* control = window->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }
  // "Построить сечения", and the build on worker threads waited for.
  void BuildLayers() {
    Click("Command7");
    shapes::WaitForBuild(*window);
    ASSERT_FALSE(window->IsBuilding());
  }
  void ApplyResolution(const char* text) {
    Find<QLineEdit>("Text1")->setText(QString::fromUtf8(text));
    Click("Command1");
  }
  RasterSurface& Picture(int index) { return Find<SurfaceView>(kPictureNames[index])->Surface(); }
  std::array<RasterSurface*, 4> Surfaces() { return {&Picture(0), &Picture(1), &Picture(2), &Picture(3)}; }
  PicturePixels Pixels() {
    return {Picture(0).Pixels(), Picture(1).Pixels(), Picture(2).Pixels(), Picture(3).Pixels()};
  }
  std::string WriteModel(const std::string& name, const shapes::Mesh& mesh,
                         const std::string& header = "stlprep test") {
    const std::string path = shapes::TempPath(name);
    shapes::WriteFile(path, shapes::BinaryStlBytes(mesh, header));
    return path;
  }
  void OpenThroughDialog(const std::string& path) {
    dialog.path = QString::fromStdString(path);
    Click("Command9");
  }
  const Workspace& Ws() { return window->Session(); }
};

// Which rectangle a surface maps: a point just inside each corner lands on
// that corner's pixel, a point just outside lands nowhere.
void ExpectUserRect(RasterSurface& surface, double x1, double y1, double x2, double y2) {
  surface.Cls();
  const double dx = (x2 - x1) / 1000;
  const double dy = (y2 - y1) / 1000;
  surface.PSet(static_cast<float>(x1 + dx), static_cast<float>(y1 + dy), kProbe);
  surface.PSet(static_cast<float>(x2 - dx), static_cast<float>(y2 - dy), kProbe);
  surface.PSet(static_cast<float>(x1 - dx), static_cast<float>(y1 - dy), kProbe);
  surface.PSet(static_cast<float>(x2 + dx), static_cast<float>(y2 + dy), kProbe);
  EXPECT_EQ(surface.PixelAt(0, 0), kProbe);
  EXPECT_EQ(surface.PixelAt(surface.Width() - 1, surface.Height() - 1), kProbe);
  EXPECT_EQ(std::count(surface.Pixels().begin(), surface.Pixels().end(), 0xFF000000 | kProbe), 2)
      << "a point outside the rectangle was drawn";
}

// The rectangles the resolution set-up gives the four surfaces for R.
void ExpectResolutionRects(const std::array<RasterSurface*, 4>& pictures, double r) {
  SCOPED_TRACE(r);
  const double kRects[4][4] = {{0, 0, r, r}, {0, 0, r, r}, {0, 0, 2 * r, 2 * r}, {0, 2 * r, 2 * r, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kPictureNames[i]);
    ExpectUserRect(*pictures[i], kRects[i][0], kRects[i][1], kRects[i][2], kRects[i][3]);
  }
}

TEST_F(MainWindow, HasItsCaptionFixedSizeAndOwnPictures) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Работа с  STL-файлами (https://stlprep.example)"));
  EXPECT_EQ(window->size(), QSize(640, 537));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the border is fixed";
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window->windowIcon().isNull());

  const QImage image1 = Find<QLabel>("Image1")->pixmap().toImage();
  ASSERT_EQ(image1.size(), QSize(98, 164));
  EXPECT_TRUE(Find<QLabel>("Image1")->hasScaledContents());
  EXPECT_NE(image1.pixel(49, 120), image1.pixel(1, 1)) << "the picture is more than its background";
}

TEST_F(MainWindow, PlacesEveryControlWithItsCaption) {
  const struct {
    const char* name;
    const char* container;
    QRect place;
    const char* caption;
  } kControls[] = {
      {"Picture1", "frmMain", {8, 8, 249, 247}, nullptr},
      {"Picture2", "frmMain", {264, 8, 256, 248}, nullptr},
      {"Picture3", "frmMain", {8, 264, 249, 249}, nullptr},
      {"Picture4", "frmMain", {264, 264, 257, 249}, nullptr},
      {"Frame3", "frmMain", {528, 8, 105, 49}, "Разрешение"},
      {"Text1", "Frame3", {8, 16, 49, 21}, "200"},
      {"Command1", "Frame3", {64, 16, 33, 25}, "\u041E\u041A"},  // Cyrillic О and К
      {"Command9", "frmMain", {528, 64, 105, 25}, "Открыть файл"},
      {"Frame1", "frmMain", {528, 96, 105, 49}, "Отразить"},
      {"Command10", "Frame1", {8, 16, 25, 25}, "X"},
      {"Command11", "Frame1", {40, 16, 25, 25}, "Y"},
      {"Command12", "Frame1", {72, 16, 25, 25}, "Z"},
      {"Frame2", "frmMain", {528, 152, 105, 49}, "Повернуть"},
      {"Command13", "Frame2", {8, 16, 25, 25}, "X"},
      {"Command14", "Frame2", {40, 16, 25, 25}, "Y"},
      {"Command15", "Frame2", {72, 16, 25, 25}, "Z"},
      {"Command7", "frmMain", {528, 208, 105, 33}, "Построить сечения"},
      {"Command8", "frmMain", {528, 248, 105, 33}, "Стоп"},
      {"Image1", "frmMain", {536, 360, 98, 164}, nullptr},
      {"sbStatusBar", "frmMain", {0, 519, 640, 18}, nullptr},
  };
  window->show();
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget* control = Find<QWidget>(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.container));
    EXPECT_EQ(control->geometry(), c.place);
    if (c.caption == nullptr) continue;
    QString caption;
    if (auto* button = qobject_cast<QPushButton*>(control)) caption = button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control)) caption = frame->title();
    if (auto* box = qobject_cast<QLineEdit*>(control)) caption = box->text();
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
  }
}

TEST_F(MainWindow, ModelButtonsAreBoldInACyrillicFace) {
  const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
  for (const char* name :
       {"Command9", "Command10", "Command11", "Command12", "Command13", "Command14", "Command15"}) {
    SCOPED_TRACE(name);
    const QFont font = Find<QPushButton>(name)->font();
    EXPECT_TRUE(font.bold());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(cyrillic.contains(QFontInfo(font).family())) << QFontInfo(font).family().toStdString();
  }
  for (const char* name : {"Command1", "Command7", "Command8"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Find<QPushButton>(name)->font().bold());
  }
}

// True while Picture1 still has the rectangle of its pixels, the one a
// surface starts with, so the resolution set-up has not run yet.
bool Picture1NotYetSetUp() {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* view = qobject_cast<SurfaceView*>(widget);
    if (view == nullptr || view->objectName() != QStringLiteral("Picture1")) continue;
    RasterSurface& surface = view->Surface();
    surface.PSet(static_cast<float>(surface.Width() - 0.5), static_cast<float>(surface.Height() - 0.5),
                 kProbe);
    const bool inPixels = surface.PixelAt(surface.Width() - 1, surface.Height() - 1) == kProbe;
    surface.Cls();
    return inPixels;
  }
  ADD_FAILURE() << "no Picture1 while the port is written";
  return false;
}

// Notes at each write whether the resolution set-up is still to come.
class StartUpWatchingPort : public shapes::RecordingPort {
 public:
  stlprep::Result<> Out32(int address, int value) override {
    beforeSetUp.push_back(Picture1NotYetSetUp());
    return RecordingPort::Out32(address, value);
  }
  std::vector<bool> beforeSetUp;
};

TEST(MainWindowStartUp, WritesThePortThenSetsTheResolution) {
  StartUpWatchingPort port;
  shapes::GivenPathDialog dialog;
  shapes::RecordedMessages messages;
  stlprep::MainWindow window(&port, dialog, messages);

  const std::vector<std::pair<int, int>> expected = {{890, 203}, {888, 0}};
  EXPECT_EQ(port.writes, expected);
  EXPECT_EQ(port.beforeSetUp, (std::vector<bool>{true, true}));
  EXPECT_EQ(window.Session().ResX, "200");
  EXPECT_EQ(window.Session().ResY, "200");
  EXPECT_EQ(window.Session().ResZ, "200");
  EXPECT_EQ(window.StatusText(), "");
}

TEST_F(MainWindow, StartsWithTheRectanglesOfResolution200) { ExpectResolutionRects(Surfaces(), 200); }

TEST_F(MainWindow, OkRescalesTheSurfacesButRedrawsNothing) {
  OpenThroughDialog(WriteModel("ok.stl", LopsidedPyramid()));
  const PicturePixels drawn = Pixels();
  const double maxX = Ws().MaxX;

  Find<QLineEdit>("Text1")->setText(QStringLiteral("150"));
  EXPECT_EQ(Ws().ResX, "200") << "typing alone changes nothing";
  Click("Command1");

  EXPECT_EQ(Ws().ResX, "150");
  EXPECT_EQ(Ws().ResY, "150");
  EXPECT_EQ(Ws().ResZ, "150");
  EXPECT_EQ(Pixels(), drawn) << "the pictures stay as they were";
  EXPECT_EQ(Ws().MaxX, maxX) << "the model keeps its size until the next fit";
  ExpectResolutionRects(Surfaces(), 150);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindow, AcceptsDecimalResolutions) {
  const struct {
    const char* typed;
    const char* stored;
    double value;
  } kCases[] = {
      {"1", "1", 1}, {"2000", "2000", 2000}, {" 150,5 ", "150.5", 150.5}, {"75.25", "75.25", 75.25}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    ApplyResolution(c.typed);
    EXPECT_EQ(Ws().ResX, c.stored);
    EXPECT_TRUE(messages.shown.empty());
    ExpectUserRect(Picture(0), 0, 0, c.value, c.value);
  }
}

TEST_F(MainWindow, RefusedResolutionKeepsThePreviousOne) {
  ApplyResolution("150");
  for (const char* typed : {"", "   ", "abc", "0", "-5", "2000.5", "2001", "1e3", "15 0", "1.2.3"}) {
    SCOPED_TRACE(typed);
    messages.shown.clear();
    ApplyResolution(typed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("от 1 до 2000")))
        << messages.shown[0].text.toStdString();
    EXPECT_EQ(Find<QLineEdit>("Text1")->text(), QStringLiteral("150"))
        << "the box shows the resolution again";
    EXPECT_EQ(Ws().ResX, "150");
    EXPECT_EQ(Ws().ResY, "150");
    EXPECT_EQ(Ws().ResZ, "150");
  }
  ExpectResolutionRects(Surfaces(), 150);
}

TEST_F(MainWindow, OpensAFileThroughTheDialog) {
  const std::string path = WriteModel("cube.stl", LopsidedPyramid(), kCyrillicHeader);
  OpenThroughDialog(path);

  EXPECT_EQ(dialog.shown, 1);
  const CoreSession core("200", path);
  EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Куб model")))
      << window->StatusText().toStdString();
  Workspace scratch;
  EXPECT_EQ(window->StatusText(), QString::fromStdString(stlprep::ReadStl(scratch, path).Value().statusText));
  EXPECT_EQ(Ws().FacetCount, static_cast<int>(LopsidedPyramid().size()));
  EXPECT_EQ(Ws().MaxX, core.ws.MaxX);
  EXPECT_EQ(Pixels(), core.Pixels()) << "fitted and drawn as the core draws it";
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindow, CancelledDialogChangesNothing) {
  OpenThroughDialog(WriteModel("kept.stl", LopsidedPyramid()));
  const QString status = window->StatusText();
  const PicturePixels drawn = Pixels();
  OpenThroughDialog("");
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(window->StatusText(), status);
  EXPECT_EQ(Pixels(), drawn);
  EXPECT_TRUE(messages.shown.empty()) << "cancelling is no error";
}

TEST_F(MainWindow, RefusedFileLeavesEverythingAsItWas) {
  OpenThroughDialog(WriteModel("good.stl", LopsidedPyramid()));
  const QString status = window->StatusText();
  const PicturePixels drawn = Pixels();
  const int facetCount = Ws().FacetCount;
  const double maxX = Ws().MaxX, maxY = Ws().MaxY, maxZ = Ws().MaxZ;

  const std::string shortFile = shapes::TempPath("short.stl");
  shapes::WriteFile(shortFile, shapes::BinaryStlBytes(LopsidedPyramid()).substr(0, 100));
  OpenThroughDialog(shortFile);

  ASSERT_EQ(messages.shown.size(), 1u);
  Workspace scratch;
  const stlprep::StlReadResult read = stlprep::ReadStl(scratch, shortFile);
  ASSERT_FALSE(read.Ok());
  EXPECT_EQ(messages.shown[0].text, QString::fromStdString(read.Why().russian))
      << "the Russian message, whole";
  EXPECT_TRUE(messages.shown[0].text.startsWith(
      QStringLiteral("«%1»: файл обрывается на грани").arg(shortFile.c_str())))
      << messages.shown[0].text.toStdString();
  EXPECT_EQ(window->StatusText(), status);
  EXPECT_EQ(Pixels(), drawn);
  EXPECT_EQ(Ws().FacetCount, facetCount);
  EXPECT_EQ(Ws().MaxX, maxX);
  EXPECT_EQ(Ws().MaxY, maxY);
  EXPECT_EQ(Ws().MaxZ, maxZ);
}

TEST_F(MainWindow, MirrorWithNoModelRedrawsAllFour) {
  for (int i = 0; i < 4; ++i) Picture(i).PSet(1, 1, kProbe);
  Click("Command10");
  const CoreSession core("200", "");
  EXPECT_EQ(Pixels(), core.Pixels()) << "every view cleared and drawn again";
}

TEST_F(MainWindow, EachAxisButtonTransformsRefitsAndRedraws) {
  const std::string path = WriteModel("axes.stl", LopsidedPyramid());
  const struct {
    const char* button;
    Transform transform;
  } kButtons[] = {{"Command10", Transform::MirrorX}, {"Command11", Transform::MirrorY},
                  {"Command12", Transform::MirrorZ}, {"Command13", Transform::TurnX},
                  {"Command14", Transform::TurnY},   {"Command15", Transform::TurnZ}};
  for (const auto& b : kButtons) {
    SCOPED_TRACE(b.button);
    OpenThroughDialog(path);
    Click(b.button);
    CoreSession core("200", path);
    stlprep::ApplyTransform(core.ws, b.transform);
    stlprep::FitZone(core.ws);
    stlprep::Show3D(core.ws, core.pictures);
    EXPECT_EQ(Pixels(), core.Pixels());
    EXPECT_EQ(Ws().Facets(1, 1, stlprep::kX), core.ws.Facets(1, 1, stlprep::kX));
    EXPECT_EQ(Ws().Facets(1, 1, stlprep::kZ), core.ws.Facets(1, 1, stlprep::kZ));
  }
}

TEST_F(MainWindow, WholeBuildEndsInDoneAndDrawsWhatTheCoreDraws) {
  const std::string path = WriteModel("build.stl", LopsidedPyramid());
  ApplyResolution("30");
  OpenThroughDialog(path);
  BuildLayers();

  CoreSession core("30", path);
  stlprep::LayerViewsSink views(core.ws, core.pictures);
  ASSERT_EQ(stlprep::RunBuild(core.ws, {&views}).Value().end, stlprep::BuildEnd::Finished);
  EXPECT_EQ(window->StatusText(), QStringLiteral("Готово"));
  EXPECT_EQ(Ws().LayerZ, core.ws.LayerZ);
  EXPECT_EQ(Pixels(), core.Pixels());
  EXPECT_FALSE(window->IsBuilding());
  EXPECT_TRUE(Find<QPushButton>("Command7")->isEnabled());
}

// The build's pictures after layers 1..lastLayer, built by the core alone.
PicturePixels CoreViewsUpTo(const std::string& resolution, const std::string& path, int lastLayer) {
  CoreSession core(resolution, path);
  stlprep::LayerViewsSink views(core.ws, core.pictures);
  stlprep::LayerCallbacks upToLast;
  upToLast.inOrder = [lastLayer](const stlprep::BitLayer& layer) { return layer.LayerZ() < lastLayer; };
  stlprep::RunBuild(core.ws, {&views, &upToLast}, {stlprep::BuildMethod::Fast, 2});
  return core.Pixels();
}

// The build runs on worker threads while the window answers: at this
// resolution it is still cutting when "Стоп" is clicked at once, and it ends
// after whichever layer was being handed on, drawn whole.
constexpr const char* kLongBuildResolution = "1000";

TEST_F(MainWindow, StopEndsTheBuildAfterTheCurrentLayer) {
  const std::string path = WriteModel("stop.stl", LopsidedPyramid());
  ApplyResolution(kLongBuildResolution);
  OpenThroughDialog(path);
  const int lastLayer = static_cast<int>(Ws().MaxZ);

  Click("Command7");
  std::vector<std::string> enabledDuringBuild;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if ((qobject_cast<QPushButton*>(control) || qobject_cast<QLineEdit*>(control)) && control->isEnabled()) {
      enabledDuringBuild.push_back(control->objectName().toStdString());
    }
  }
  Click("Command8");
  shapes::WaitForBuild(*window);

  EXPECT_EQ(enabledDuringBuild, std::vector<std::string>{"Command8"});
  EXPECT_EQ(window->StatusText(), QStringLiteral("Остановлено"));
  const int stoppedAfter = Ws().LayerZ;
  EXPECT_GE(stoppedAfter, 1);
  EXPECT_LT(stoppedAfter, lastLayer);
  EXPECT_EQ(Pixels(), CoreViewsUpTo(kLongBuildResolution, path, stoppedAfter))
      << "the layers up to the stop drawn whole, nothing after them";
  for (const char* name : {"Command1", "Command9", "Command10", "Command15", "Command7"}) {
    EXPECT_TRUE(Find<QPushButton>(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Find<QLineEdit>("Text1")->isEnabled());
}

TEST_F(MainWindow, StopOutsideABuildDoesNothing) {
  const std::string path = WriteModel("idle.stl", LopsidedPyramid());
  ApplyResolution("30");
  OpenThroughDialog(path);
  const PicturePixels drawn = Pixels();
  const QString status = window->StatusText();
  Click("Command8");
  EXPECT_EQ(Pixels(), drawn);
  EXPECT_EQ(window->StatusText(), status);

  BuildLayers();
  EXPECT_EQ(window->StatusText(), QStringLiteral("Готово"))
      << "a stop before the build does not carry into it";
  EXPECT_EQ(Ws().LayerZ, CoreSession("30", path).ws.MaxZ);
}

TEST_F(MainWindow, ClosingDuringABuildStopsIt) {
  ApplyResolution(kLongBuildResolution);
  const std::string path = WriteModel("close.stl", LopsidedPyramid());
  OpenThroughDialog(path);
  const int lastLayer = static_cast<int>(Ws().MaxZ);
  window->show();
  Click("Command7");
  window->close();
  EXPECT_FALSE(window->isVisible()) << "the window goes at once";
  shapes::WaitForBuild(*window);
  EXPECT_EQ(window->StatusText(), QStringLiteral("Остановлено"));
  EXPECT_LT(Ws().LayerZ, lastLayer);
  EXPECT_EQ(Pixels(), CoreViewsUpTo(kLongBuildResolution, path, Ws().LayerZ));
}

// The worker draws on the build's own copies and owns the workspace: the
// window may go while it runs, and waits for it.
TEST_F(MainWindow, DestroyingTheWindowDuringABuildWaitsForIt) {
  ApplyResolution(kLongBuildResolution);
  OpenThroughDialog(WriteModel("destroy.stl", LopsidedPyramid()));
  window->show();
  Click("Command7");
  ASSERT_TRUE(window->IsBuilding());
  window.reset();
  QCoreApplication::processEvents();  // whatever the worker had posted finds no window
}

TEST_F(MainWindow, BuildWithNoModelOnlySaysDone) {
  const PicturePixels blank = Pixels();
  BuildLayers();
  EXPECT_EQ(window->StatusText(), QStringLiteral("Готово"));
  EXPECT_EQ(Pixels(), blank);
}

TEST_F(MainWindow, DroppedStlFileOpens) {
  const std::string path = WriteModel("dropped.STL", LopsidedPyramid(), kCyrillicHeader);
  const std::string text = shapes::TempPath("notes.txt");
  shapes::WriteFile(text, "not a model");

  QMimeData notModel;
  notModel.setUrls({QUrl::fromLocalFile(QString::fromStdString(text))});
  QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &notModel, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData model;
  model.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &model, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &model, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);

  EXPECT_EQ(dialog.shown, 0) << "a dropped file needs no dialog";
  EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Куб model")));
  EXPECT_EQ(Pixels(), CoreSession("200", path).Pixels());
}

TEST_F(MainWindow, RefreshOnTheLayerViewPaintsAtOnceAtMostOnceAFrame) {
  window->show();
  for (int turn = 0; turn < 100 && !window->windowHandle()->isExposed(); ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_TRUE(window->windowHandle()->isExposed());
  QCoreApplication::processEvents();  // the first paint of the shown window
  shapes::PaintCounter counter;
  Find<SurfaceView>("Picture2")->installEventFilter(&counter);
  Picture(1).PSet(10, 10, kProbe);
  Picture(1).Refresh();
  EXPECT_EQ(counter.paints, 1) << "painted before Refresh returned, with no event loop running";

  // A second row refreshed within the same frame is shown at the next turn of
  // the event loop, which a build reaches after every layer.
  Picture(1).Refresh();
  EXPECT_EQ(counter.paints, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);
}

}  // namespace
