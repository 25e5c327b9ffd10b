// frmMain as its tests meet it: the window with a recording port, a given
// file dialog and recorded messages, and the same work done by the core alone
// on surfaces of the window's sizes to hold it against.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "support/Shapes.h"
#include "ui/MainWindow.h"
#include "ui/SurfaceView.h"

namespace stlprep::support {

using PicturePixels = std::array<std::vector<std::uint32_t>, 4>;

inline constexpr Colour kProbe = 0x00FF00;
inline constexpr const char* kPictureNames[] = {"Picture1", "Picture2", "Picture3", "Picture4"};

// The same work done by the core alone on surfaces of the window's sizes.
struct CoreSession {
  Workspace ws;
  RasterSurface picture1{kPicture1Size.width, kPicture1Size.height};
  RasterSurface picture2{kPicture2Size.width, kPicture2Size.height};
  RasterSurface picture3{kPicture3Size.width, kPicture3Size.height};
  RasterSurface picture4{kPicture4Size.width, kPicture4Size.height};
  Pictures pictures{picture1, picture2, picture3, picture4};

  CoreSession(const std::string& resolution, const std::string& model) {
    EXPECT_TRUE(SetResolution(ws, resolution).Ok());
    if (!model.empty()) {
      EXPECT_TRUE(ReadStl(ws, model).Ok());
    }
    FitZone(ws);
    Show3D(ws, pictures);
  }
  PicturePixels Pixels() const {
    return {picture1.Pixels(), picture2.Pixels(), picture3.Pixels(), picture4.Pixels()};
  }
};

// A model with no symmetry, so every mirror and turn draws differently.
inline Mesh LopsidedPyramid() { return MakePyramid(0, 0, 10, 6, 1, 8); }

class MainWindowFixture : public ::testing::Test {
 protected:
  RecordingPort port;
  GivenPathDialog dialog;
  RecordedMessages messages;
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&port, dialog, messages);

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
    WaitForBuild(*window);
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
  std::string WriteModel(const std::string& name, const Mesh& mesh,
                         const std::string& header = "stlprep test") {
    const std::string path = TempPath(name);
    WriteFile(path, BinaryStlBytes(mesh, header));
    return path;
  }
  void OpenThroughDialog(const std::string& path) {
    dialog.path = QString::fromStdString(path);
    Click("Command9");
  }
  const Workspace& Ws() { return window->Session(); }
};

}  // namespace stlprep::support
