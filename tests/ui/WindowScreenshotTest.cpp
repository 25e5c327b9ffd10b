// The real window on a (virtual) X screen: a sample model opened through the
// button, its layers built, and the screen photographed; what the screen
// shows of the layer views must be the surfaces' own pixels. Then the layer
// browser beside it, photographed with the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "RecordedMessages.h"
#include "preview/RasterSurface.h"
#include "slicing/LayerStore.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerCanvas.h"
#include "ui/MainWindow.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

// Lets the X server catch up with everything painted so far.
void SettleFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Up to five seconds: a busy X server may take that long to map a window,
// and events alone come and go faster than it does.
void WaitUntilExposed(QWidget& window) {
  for (int turn = 0; turn < 500 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++turn) {
    SettleFor(10);
  }
}

Colour ColourOf(QRgb rgb) {
  return static_cast<Colour>(qRed(rgb)) | static_cast<Colour>(qGreen(rgb)) << 8 |
         static_cast<Colour>(qBlue(rgb)) << 16;
}

// How many pixels of the picture's place on the screen differ from its surface.
int PixelsNotShown(const QImage& screen, SurfaceView& view, QPoint windowOrigin) {
  const QPoint origin = windowOrigin + view.geometry().topLeft();
  const RasterSurface& surface = view.Surface();
  int differing = 0;
  for (int row = 0; row < surface.Height(); ++row) {
    for (int column = 0; column < surface.Width(); ++column) {
      if (ColourOf(screen.pixel(origin.x() + column, origin.y() + row)) != surface.PixelAt(column, row)) {
        ++differing;
      }
    }
  }
  return differing;
}

TEST(WindowScreenshot, ShowsTheBuiltSampleOnTheScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X screen, see the test's command";
  support::GivenPathDialog dialog;
  dialog.path = QStringLiteral(STLPREP_SAMPLE_MODEL);
  support::RecordedMessages messages;
  MainWindow window(nullptr, dialog, messages);
  window.show();
  WaitUntilExposed(window);
  ASSERT_TRUE(window.windowHandle()->isExposed());

  window.findChild<QPushButton*>(QStringLiteral("Command9"))->click();
  window.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  support::WaitForBuild(window);
  ASSERT_FALSE(window.IsBuilding());
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  ASSERT_EQ(window.StatusText(), QStringLiteral("Готово"));
  SettleFor(300);

  const QRect frame = window.frameGeometry();
  const QImage screen = window.screen()->grabWindow(0).toImage();
  const QString path = QStringLiteral(STLPREP_SCREENSHOT);
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(screen.copy(frame).save(path)) << path.toStdString();

  const QPoint clientOrigin = window.mapToGlobal(QPoint(0, 0));
  for (const char* name : {"Picture1", "Picture2", "Picture3", "Picture4"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(
        PixelsNotShown(screen, *window.findChild<SurfaceView*>(QString::fromLatin1(name)), clientOrigin), 0);
  }
}

// The colour the screen shows at the middle of cell (x, y) of the layer browser.
QRgb ShownCell(const QImage& screen, LayerCanvas& canvas, int x, int y) {
  const QPoint at = canvas.mapToGlobal(canvas.WidgetPoint(QPointF(x + 0.5, y + 0.5)).toPoint());
  return screen.pixel(at) | 0xFF000000;
}

TEST(WindowScreenshot, ShowsTheBrowserBesideTheWindow) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X screen, see the test's command";
  support::GivenPathDialog dialog;
  dialog.path = QStringLiteral(STLPREP_SAMPLE_MODEL);
  support::RecordedMessages messages;
  MainWindow window(nullptr, dialog, messages);
  window.move(0, 0);
  window.show();
  WaitUntilExposed(window);
  window.findChild<QPushButton*>(QStringLiteral("Command9"))->click();
  window.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  support::WaitForBuild(window);
  ASSERT_EQ(window.StatusText(), QStringLiteral("Готово"));

  window.LayerTools().OpenBrowser()->trigger();
  LayerBrowser& browser = *window.LayerTools().Browser();
  const int middle = window.Layers().Layers().LayerCount() / 2;
  browser.ShowLayer(middle);
  browser.setGeometry(window.frameGeometry().right() + 12, 0, 760, window.height());
  WaitUntilExposed(browser);
  ASSERT_TRUE(browser.windowHandle()->isExposed());

  // The sphere's middle layer is a filled disc: its centre cell shows the
  // layer's colour, a corner of the zone outside the disc shows no cell. The
  // screen is taken again until the X server shows the painted browser.
  const StoredLayer& layer = window.Layers().Layers().Layer(middle);
  const int columns = layer.runs.Columns(), rows = layer.runs.Rows();
  ASSERT_TRUE(layer.runs.Cell(columns / 2, rows / 2));
  ASSERT_FALSE(layer.runs.Cell(0, 0));
  LayerCanvas& canvas = browser.Canvas();
  // The cursor over the disc's middle, so that the photograph shows its readout.
  const QPointF middleCell = canvas.WidgetPoint(QPointF(columns / 2 + 0.5, rows / 2 + 0.5));
  QMouseEvent move(QEvent::MouseMove, middleCell, canvas.mapToGlobal(middleCell), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&canvas, &move);
  EXPECT_TRUE(browser.Readout().text().endsWith(QStringLiteral("заполнена")));
  QImage screen;
  auto showsTheLayer = [&] {
    return ShownCell(screen, canvas, columns / 2, rows / 2) == LayerCanvas::kFilled &&
           ShownCell(screen, canvas, 0, 0) == LayerCanvas::kEmpty;
  };
  for (int attempt = 0; attempt < 50 && (screen.isNull() || !showsTheLayer()); ++attempt) {
    SettleFor(100);
    screen = window.screen()->grabWindow(0).toImage();
  }
  EXPECT_EQ(ShownCell(screen, canvas, columns / 2, rows / 2), LayerCanvas::kFilled);
  EXPECT_EQ(ShownCell(screen, canvas, 0, 0), LayerCanvas::kEmpty);

  const QRect both = window.frameGeometry().united(browser.frameGeometry());
  const QString path =
      QFileInfo(QStringLiteral(STLPREP_SCREENSHOT)).absolutePath() + "/window-and-layers.png";
  ASSERT_TRUE(screen.copy(both).save(path)) << path.toStdString();
  EXPECT_TRUE(browser.windowTitle().contains(QStringLiteral("sphere.stl")));
}

}  // namespace
}  // namespace stlprep

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
