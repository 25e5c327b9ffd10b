// A saved folder the tool can make again: after a resolution set without a
// refit and a turn, "Сохранить все слои…" records the steps in summary.json,
// and the tool given that file with --steps writes the same folder byte for
// byte, while -r and -t alone cannot say what the window did.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "GivenSaveDialog.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "output/FolderListing.h"
#include "support/Shapes.h"
#include "ui/LayerActions.h"
#include "ui/MainWindow.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::DifferingFiles;
using shapes::FileNames;
using shapes::FreshFolder;
using shapes::ReadWholeFile;

// The tool's exit status on `arguments`, its error output shown on failure.
int RunTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(STLPREP_SLICE_PATH), arguments);
  EXPECT_TRUE(tool.waitForFinished(120000));
  if (tool.exitCode() != 0) ADD_FAILURE() << tool.readAllStandardError().toStdString();
  return tool.exitCode();
}

TEST(ReproducibleSave, TheToolReplaysTheWindowsStepsToTheSameFolder) {
  const std::string model = shapes::TempPath("reproducible-sphere.stl");
  shapes::WriteFile(model, shapes::BinaryStlBytes(shapes::MakeSphere({3, 1, 2}, 7.3f, 24, 40)));
  shapes::RecordingPort port;
  shapes::GivenPathDialog dialog;
  shapes::GivenSaveDialog saveDialog;
  shapes::RecordedMessages messages;
  MainWindow window(&port, dialog, messages);
  window.LayerTools().UseSaveDialog(saveDialog);
  auto* text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_EQ(text1->text(), QStringLiteral("200"));
  ASSERT_TRUE(window.OpenModel(QString::fromStdString(model)));
  text1->setText(QStringLiteral("500"));
  QTest::keyClick(text1, Qt::Key_Return);                                // no refit
  window.findChild<QPushButton*>(QStringLiteral("Command13"))->click();  // turn about X
  window.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  shapes::WaitForBuild(window);
  EXPECT_TRUE(window.LayerTools().SaveAllLayers()->toolTip().contains(QStringLiteral("--steps summary.json")))
      << "the save says how the tool makes the folder again";

  const std::string windowFolder = FreshFolder("reproducible-window");
  saveDialog.folder = QString::fromStdString(windowFolder);
  QSignalSpy ended(&window.LayerTools(), &LayerActions::FolderSaveEnded);
  window.LayerTools().SaveAllLayers()->trigger();
  ASSERT_TRUE(ended.wait(60000));
  ASSERT_TRUE(ended.front().front().toBool());
  ASSERT_TRUE(messages.shown.empty());
  const std::string summary = ReadWholeFile(windowFolder + "/summary.json");
  EXPECT_NE(
      summary.find("\"steps\": [{\"step\": \"fit\", \"resolution\": 200}, {\"step\": \"resolution\", "
                   "\"resolution\": 500}, {\"step\": \"turn-x\", \"resolution\": 500}, {\"step\": \"fit\", "
                   "\"resolution\": 500}]"),
      std::string::npos)
      << summary;

  const QString steps = QString::fromStdString(windowFolder + "/summary.json");
  const std::string toolFolder = FreshFolder("reproducible-tool");
  ASSERT_EQ(RunTool({"-q", "--steps", steps, "-o", QString::fromStdString(toolFolder), "--views", "--islands",
                     QString::fromStdString(model)}),
            0);
  EXPECT_TRUE(FileNames(toolFolder).contains("islands-0001.png") &&
              FileNames(toolFolder).contains("stack.png"));
  EXPECT_EQ(DifferingFiles(windowFolder, toolFolder), std::set<std::string>{});

  // The fit at 200 before the turn shows: the tool's own fit at 500 cuts
  // some layers otherwise.
  const std::string refitFolder = FreshFolder("reproducible-refit");
  ASSERT_EQ(RunTool({"-q", "-r", "500", "-t", "turn-x", "-o", QString::fromStdString(refitFolder),
                     QString::fromStdString(model)}),
            0);
  const std::set<std::string> differing = DifferingFiles(refitFolder, windowFolder);
  EXPECT_TRUE(std::any_of(differing.begin(), differing.end(),
                          [](const std::string& name) { return name.starts_with("layer-"); }));
}

}  // namespace
}  // namespace stlprep
