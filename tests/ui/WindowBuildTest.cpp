// The layer build in frmMain: "Построить сечения" to the end or to "Стоп",
// the window closed or destroyed while it runs, each drawing what the core
// alone draws for the same layers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <string>
#include <vector>

#include "BuildWait.h"
#include "MainWindowFixture.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerSink.h"
#include "slicing/LayerViewsSink.h"
#include "support/Shapes.h"
#include "ui/MainWindow.h"

namespace {

using stlprep::support::CoreSession;
using stlprep::support::LopsidedPyramid;
using stlprep::support::PicturePixels;
using MainWindow = stlprep::support::MainWindowFixture;
namespace shapes = stlprep::support;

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

}  // namespace
