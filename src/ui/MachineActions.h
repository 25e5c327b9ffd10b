// The window's actions for building at a machine's true size: "Машина…",
// the choice between fitting to R cells and true size, the file's units, and
// "Сохранить задание…"; offered in the pictures' menus and the layer browser.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "output/LayerFrame.h"
#include "ui/MachineChoice.h"

class QAction;
class QActionGroup;
class QWidget;

namespace stlprep {

class JobSave;
class LayerActions;
class LayerSession;
class PixelImage;
class SaveProgress;
class SteppedSave;
class UserMessages;
class Workspace;

class MachineActions : public QObject {
  Q_OBJECT

 public:
  // Starts with the choice the settings remember; `stack` is the stacked
  // view the archive's thumbnails are drawn from.
  // The job's file is named in the layer actions' save dialog.
  MachineActions(QWidget* window, LayerSession& session, const PixelImage& stack, UserMessages& messages,
                 const LayerActions& layerActions);
  ~MachineActions() override;

  const MachineChoice& Choice() const { return choice_; }
  // The actions in the order the menus show them.
  QList<QAction*> MenuActions() const;
  QAction* EditMachine() const { return editMachine_; }
  QAction* SaveJob() const { return saveJob_; }
  QAction* WayAction(BuildWay way) const;
  QAction* InchesAction() const { return inches_; }

  // As "ОК" in "Машина…" with this profile, read from or saved to `path`.
  void UseMachine(const MachineProfile& machine, const QString& path);

  // A build of ws starts: a true-size one can be saved as a job once complete.
  void BuildStarted(const Workspace& ws);
  void SetBuilding(bool building);
  // A job save under way, and its progress box.
  SaveProgress* JobSaveProgress() const;

 signals:
  // The way or the machine changed (the model is to be fitted again), or the
  // units (the model is to be read again).
  void WayChanged();
  void UnitsChanged();
  void JobSaveEnded(bool written);

 private:
  void MakeActions();
  void OnEditMachine();
  void OnSaveJob();
  void EndJobSave(bool written, const QString& error);
  void ChoiceTaken();
  void UpdateActions();

  QWidget* window_;
  LayerSession& session_;
  const PixelImage& stack_;
  UserMessages& messages_;
  const LayerActions& layerActions_;
  MachineChoice choice_;

  QAction* editMachine_ = nullptr;
  QAction* fitToCells_ = nullptr;
  QAction* trueSize_ = nullptr;
  QAction* millimetres_ = nullptr;
  QAction* inches_ = nullptr;
  QAction* saveJob_ = nullptr;
  bool building_ = false;

  // The machine and frame of the last build when it was at true size.
  std::optional<MachineProfile> builtMachine_;
  LayerFrame builtFrame_;

  std::unique_ptr<JobSave> job_;
  QString jobPath_;
  SteppedSave* save_;
};

}  // namespace stlprep
