// frmMain as a user meets it: its layout and captions, the port and
// resolution start-up, the rectangles each resolution gives the pictures, and
// a picture shown as soon as it is refreshed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "PaintCounter.h"
#include "preview/RasterSurface.h"
#include "support/Shapes.h"
#include "ui/MainWindow.h"
#include "ui/SurfaceView.h"

namespace {

using stlprep::RasterSurface;
using stlprep::SurfaceView;
using stlprep::support::kPictureNames;
using stlprep::support::kProbe;
using stlprep::support::LopsidedPyramid;
using stlprep::support::PicturePixels;
using MainWindow = stlprep::support::MainWindowFixture;
namespace shapes = stlprep::support;

// Which rectangle a surface maps: a point just inside each corner lands on
// that corner's pixel, a point just outside lands nowhere.
void ExpectUserRect(RasterSurface& surface, double x1, double y1, double x2, double y2) {
  // Clearing first matters: the count at the end covers the whole surface, so a probe left by an
  // earlier call would be counted too. The surface is left holding two probe pixels, so callers
  // compare drawn pictures before they come here.
  surface.Cls();
  // A thousandth of the span is about a quarter of a pixel on a picture some 250 pixels across, so
  // each inner point stays within its corner pixel. The step keeps its sign: for y running from
  // 400 to 0, dy is -0.4, so y1 + dy is 399.6, inside, and y1 - dy is 400.4, outside.
  const double dx = (x2 - x1) / 1000;
  const double dy = (y2 - y1) / 1000;
  surface.PSet(static_cast<float>(x1 + dx), static_cast<float>(y1 + dy), kProbe);
  surface.PSet(static_cast<float>(x2 - dx), static_cast<float>(y2 - dy), kProbe);
  surface.PSet(static_cast<float>(x1 - dx), static_cast<float>(y1 - dy), kProbe);
  surface.PSet(static_cast<float>(x2 + dx), static_cast<float>(y2 + dy), kProbe);
  EXPECT_EQ(surface.PixelAt(0, 0), kProbe);
  EXPECT_EQ(surface.PixelAt(surface.Width() - 1, surface.Height() - 1), kProbe);
  // Pixels() holds the colour with an opaque top byte, while PixelAt is compared with the bare
  // colour. Two matches are the two corners just checked.
  EXPECT_EQ(std::count(surface.Pixels().begin(), surface.Pixels().end(), 0xFF000000 | kProbe), 2)
      << "a point outside the rectangle was drawn";
}

// The rectangles the resolution set-up gives the four surfaces for R.
void ExpectResolutionRects(const std::array<RasterSurface*, 4>& pictures, double r) {
  SCOPED_TRACE(r);
  // Each row is x1, y1, x2, y2, with the first pair at the top left pixel. For R = 200 the first
  // two pictures span 0 to 200 and the last two 0 to 400. The fourth has its y turned over, 400 at
  // the top and 0 at the bottom.
  const double kRects[4][4] = {{0, 0, r, r}, {0, 0, r, r}, {0, 0, 2 * r, 2 * r}, {0, 2 * r, 2 * r, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kPictureNames[i]);
    ExpectUserRect(*pictures[i], kRects[i][0], kRects[i][1], kRects[i][2], kRects[i][3]);
  }
}

TEST_F(MainWindow, HasItsCaptionFixedSizeAndOwnPictures) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Работа с  STL-файлами (https://stlprep.example)"));
  EXPECT_EQ(window->size(), QSize(640, 537));
  // Equal minimum and maximum sizes leave the user nothing to drag, whatever frame the desktop
  // draws.
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the border is fixed";
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window->windowIcon().isNull());

  const QImage image1 = Find<QLabel>("Image1")->pixmap().toImage();
  // The picture has the same 98 by 164 pixels as the label is given on the form, so scaled
  // contents show it at its own size.
  ASSERT_EQ(image1.size(), QSize(98, 164));
  EXPECT_TRUE(Find<QLabel>("Image1")->hasScaledContents());
  // A pixel well inside the picture is held against one near its corner; a pixmap filled with a
  // single colour would fail here.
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
  // Shown before measuring, so that Qt has applied any pending layout and the geometry is the one
  // a user sees.
  window->show();
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget* control = Find<QWidget>(c.name);
    // Find only records a failure and returns null, so the test has to stop here before the
    // pointer is used.
    ASSERT_NE(control, nullptr);
    // geometry() is relative to the parent widget, so the parent is checked as well: Text1's 8, 16
    // counts from the corner of Frame3, not from that of the window.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.container));
    EXPECT_EQ(control->geometry(), c.place);
    if (c.caption == nullptr) continue;
    QString caption;
    // A control matches at most one of these three casts. One of another class leaves the caption
    // empty and fails against the expected text, so a control of the wrong kind is noticed too.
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
    // QFontInfo names the face Qt really uses after substitution, where QFont would only repeat
    // the family asked for. A requested face missing from the machine is therefore judged by its
    // replacement.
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
  // The port is written while the window is still being constructed, when the test has no pointer
  // to it yet, so the picture is looked up among all widgets of the application.
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* view = qobject_cast<SurfaceView*>(widget);
    if (view == nullptr || view->objectName() != QStringLiteral("Picture1")) continue;
    RasterSurface& surface = view->Surface();
    // The middle of the last pixel tells the two states apart. On a surface 249 by 247 this is the
    // point 248.5, 246.5: inside the starting rectangle of pixels, but outside 0 to 200, where it
    // would draw nothing.
    surface.PSet(static_cast<float>(surface.Width() - 0.5), static_cast<float>(surface.Height() - 0.5),
                 kProbe);
    const bool inPixels = surface.PixelAt(surface.Width() - 1, surface.Height() - 1) == kProbe;
    // The probe must go before the next write is watched, or that call would find the old pixel
    // still coloured and answer true even after the set-up.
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
    // The state is taken before the write is passed on, and the base class still records the write
    // and gives the result, so the window meets the same port as in the other tests.
    beforeSetUp.push_back(Picture1NotYetSetUp());
    return RecordingPort::Out32(address, value);
  }
  std::vector<bool> beforeSetUp;
};

TEST(MainWindowStartUp, WritesThePortThenSetsTheResolution) {
  // The window is built here and not by the fixture, because this port has to be in place when the
  // constructor runs. Port, dialog and messages are declared first so that they outlive the window
  // that uses them.
  StartUpWatchingPort port;
  shapes::GivenPathDialog dialog;
  shapes::RecordedMessages messages;
  stlprep::MainWindow window(&port, dialog, messages);

  const std::vector<std::pair<int, int>> expected = {{890, 203}, {888, 0}};
  EXPECT_EQ(port.writes, expected);
  // One entry for each write, both true: the resolution set-up came after the second write, not
  // between the two.
  EXPECT_EQ(port.beforeSetUp, (std::vector<bool>{true, true}));
  EXPECT_EQ(window.Session().ResX, "200");
  EXPECT_EQ(window.Session().ResY, "200");
  EXPECT_EQ(window.Session().ResZ, "200");
  EXPECT_EQ(window.StatusText(), "");
}

TEST_F(MainWindow, StartsWithTheRectanglesOfResolution200) { ExpectResolutionRects(Surfaces(), 200); }

TEST_F(MainWindow, OkRescalesTheSurfacesButRedrawsNothing) {
  OpenThroughDialog(WriteModel("ok.stl", LopsidedPyramid()));
  // Taken before any rectangle is checked, since ExpectResolutionRects clears the four surfaces
  // and draws its own probes. The comparison with these pixels below must stay ahead of that call
  // for the same reason.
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
  // 150 differs from the 200 of start-up, so falling back to the default instead of the previous
  // value would be noticed.
  ApplyResolution("150");
  // Empty and blank text, a word, numbers outside 1 to 2000, and forms that are refused whatever
  // their value: "1e3" would be 1000, well within the range.
  for (const char* typed : {"", "   ", "abc", "0", "-5", "2000.5", "2001", "1e3", "15 0", "1.2.3"}) {
    SCOPED_TRACE(typed);
    // Emptied on each turn, so that the count of one below belongs to this entry alone.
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

TEST_F(MainWindow, RefreshOnTheLayerViewPaintsAtOnceAtMostOnceAFrame) {
  window->show();
  // Exposure comes from the window system through the event loop. The limit of 100 turns keeps a
  // desktop that never exposes the window from hanging the test; the assertion after the loop then
  // reports it.
  for (int turn = 0; turn < 100 && !window->windowHandle()->isExposed(); ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_TRUE(window->windowHandle()->isExposed());
  QCoreApplication::processEvents();  // the first paint of the shown window
  shapes::PaintCounter counter;
  // Installed only after the pending paints are drained, so the count starts from zero at the
  // first Refresh. Picture2 is index 1 in the calls below.
  Find<SurfaceView>("Picture2")->installEventFilter(&counter);
  Picture(1).PSet(10, 10, kProbe);
  Picture(1).Refresh();
  EXPECT_EQ(counter.paints, 1) << "painted before Refresh returned, with no event loop running";

  // A second row refreshed within the same frame is shown at the next turn of
  // the event loop, which a build reaches after every layer.
  Picture(1).Refresh();
  EXPECT_EQ(counter.paints, 1);
  QCoreApplication::processEvents();
  // Exactly one more paint: the second Refresh was put off, not lost, and was not painted twice.
  EXPECT_EQ(counter.paints, 2);
}

}  // namespace
