// The real window on a (virtual) X screen: a sample model opened through the
// button, its layers built, and the screen photographed; what the screen
// shows of the layer views must be the surfaces' own pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "RecordedMessages.h"
#include "preview/RasterSurface.h"
#include "ui/MainWindow.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

void WaitUntilExposed(QWidget& window) {
  for (int turn = 0; turn < 500 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

// Lets the X server catch up with everything painted so far.
void SettleFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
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
  testing::GivenPathDialog dialog;
  dialog.path = QStringLiteral(STLPREP_SAMPLE_MODEL);
  testing::RecordedMessages messages;
  MainWindow window(nullptr, dialog, messages);
  window.show();
  WaitUntilExposed(window);
  ASSERT_TRUE(window.windowHandle()->isExposed());

  window.findChild<QPushButton*>(QStringLiteral("Command9"))->click();
  window.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  testing::WaitForBuild(window);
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

}  // namespace
}  // namespace stlprep

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
