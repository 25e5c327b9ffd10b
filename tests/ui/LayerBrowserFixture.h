// The main window with the layer browser as a user meets it: a model written
// and opened at a resolution, built with "Построить сечения", the browser opened.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "FreshIslandSetting.h"
#include "GivenPathDialog.h"
#include "GivenSaveDialog.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "support/Shapes.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/MainWindow.h"

namespace stlprep::testing {

// A block on the platform and a block floating beside it, higher up.
inline testing::Mesh StandingAndFloatingBlocks() {
  testing::Mesh mesh = testing::MakeBox({0, 0, 0}, {10, 10, 12});
  const testing::Mesh floating = testing::MakeBox({14, 0, 6}, {20, 10, 20});
  mesh.insert(mesh.end(), floating.begin(), floating.end());
  return mesh;
}

class LayerBrowserTest : public ::testing::Test {
 protected:
  LayerBrowserTest() { window->LayerTools().UseSaveDialog(saveDialog); }

  template <typename Control>
  Control* Find(const char* name) {
    auto* control = window->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  std::string OpenModel(const std::string& name, const testing::Mesh& mesh, const char* resolution) {
    const std::string path = testing::TempPath(name);
    testing::WriteFile(path, testing::BinaryStlBytes(mesh));
    Find<QLineEdit>("Text1")->setText(QString::fromLatin1(resolution));
    Find<QPushButton>("Command1")->click();
    EXPECT_TRUE(window->OpenModel(QString::fromStdString(path)));
    return path;
  }
  // Presses "Построить сечения" and waits for the build's end.
  void Build() {
    Find<QPushButton>("Command7")->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->IsBuilding(); }, 20000));
  }
  LayerBrowser& Browser() {
    window->LayerTools().OpenBrowser()->trigger();
    LayerBrowser* browser = window->LayerTools().Browser();
    EXPECT_NE(browser, nullptr);
    return *browser;
  }

  testing::FreshIslandSetting freshSetting;
  testing::RecordingPort port;
  testing::GivenPathDialog dialog;
  testing::GivenSaveDialog saveDialog;
  testing::RecordedMessages messages;
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&port, dialog, messages);
};

}  // namespace stlprep::testing
