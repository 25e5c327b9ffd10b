// frmMain, the program's only window: the four pictures, the buttons that run
// every operation, the resolution box and the status bar.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "model/ModelHistory.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "preview/PreviewSnapshots.h"
#include "preview/RasterSurface.h"
#include "ui/LayerSession.h"

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;

namespace stlprep {

class BackgroundBuild;
class LayerActions;
class MachineActions;
class OpenDialog;
class ParallelPort;
class StatusPanels;
class SurfaceView;
class UserMessages;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Start-up happens here, before the window is first shown: the two port
  // writes (none when port is null), then the resolution set-up.
  MainWindow(ParallelPort* port, OpenDialog& dialog, UserMessages& messages);
  ~MainWindow() override;

  // Loads the model at path as "Открыть файл" does after its dialog.
  bool OpenModel(const QString& path);

  const Workspace& Session() const { return ws_; }
  QString StatusText() const;
  bool IsBuilding() const { return build_ != nullptr; }
  // The layers of the last build and the layer browser's actions.
  const LayerSession& Layers() const { return session_; }
  // The steps since the load, and whether one can be taken back or done again.
  const ModelHistory& History() const { return history_; }
  LayerActions& LayerTools() { return *layerActions_; }
  MachineActions& MachineTools() { return *machineActions_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildPictures();
  void BuildResolutionFrame();
  void BuildModelButtons();
  void BuildBuildButtons();
  void BuildDecorations();
  void BuildLayerTools();
  void BuildKeys();
  void BuildMachineTools();

  void SetUpResolution();
  void OnOpenFile();
  void OnTransform(Transform transform);
  void OnUndo();
  void OnRedo();
  void ShowChangedModel();
  void OnBuild();
  void OnStop();
  void ShowBuildViews();
  void OnBuildFinished();
  // MainWindowMachine.cpp: the window's side of building at a machine's true size.
  void ApplyMachineChoice();
  void OnWayChanged();
  void OnUnitsChanged();
  void ReadModelAgain();
  bool FitsTheMachine();
  void ShowBuildWay();

  void FitAndShow();
  void RepaintPictures();
  void SetIdleControlsEnabled(bool enabled);

  Workspace ws_;
  ModelHistory history_;
  PreviewSnapshots previews_;  // the pictures after each fit, for undo
  RasterSurface picture1_{kPicture1Size.width, kPicture1Size.height};
  RasterSurface picture2_{kPicture2Size.width, kPicture2Size.height};
  RasterSurface picture3_{kPicture3Size.width, kPicture3Size.height};
  RasterSurface picture4_{kPicture4Size.width, kPicture4Size.height};
  Pictures pictures_{picture1_, picture2_, picture3_, picture4_};

  OpenDialog& dialog_;
  UserMessages& messages_;

  std::array<SurfaceView*, 4> views_{};
  QLineEdit* text1_ = nullptr;
  StatusPanels* status_ = nullptr;
  QList<QWidget*> idleOnlyControls_;  // disabled while a build runs
  LayerSession session_;
  LayerActions* layerActions_ = nullptr;
  MachineActions* machineActions_ = nullptr;

  // The build running on worker threads, which own ws_ until it has finished.
  std::unique_ptr<BackgroundBuild> build_;
};

}  // namespace stlprep
