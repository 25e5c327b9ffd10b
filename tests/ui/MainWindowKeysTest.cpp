// The main window's keys: Enter in the resolution box, Ctrl+O, F5, Esc and
// Ctrl+L, each doing what its button or menu item does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "LayerBrowserFixture.h"
#include "slicing/LayerStore.h"
#include "support/Shapes.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/MainWindow.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::LayerBrowserTest;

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
