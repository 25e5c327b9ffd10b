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

namespace stlprep::support {

// A block on the platform and a block floating beside it, higher up.
inline support::Mesh StandingAndFloatingBlocks() {
  support::Mesh mesh = support::MakeBox({0, 0, 0}, {10, 10, 12});
  const support::Mesh floating = support::MakeBox({14, 0, 6}, {20, 10, 20});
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
  std::string OpenModel(const std::string& name, const support::Mesh& mesh, const char* resolution) {
    const std::string path = support::TempPath(name);
    support::WriteFile(path, support::BinaryStlBytes(mesh));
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

  support::FreshIslandSetting freshSetting;
  support::RecordingPort port;
  support::GivenPathDialog dialog;
  support::GivenSaveDialog saveDialog;
  support::RecordedMessages messages;
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&port, dialog, messages);
};

}  // namespace stlprep::support
