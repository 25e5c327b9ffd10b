// The machine's actions. The way and the units are checkable pairs; every
// change is remembered in the settings at once. A job save is a stepped save
// under a progress box, as the folder save is, and leaves nothing when
// cancelled or failed.
#include "ui/MachineActions.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QWidget>
#include <cassert>

#include "model/Workspace.h"
#include "output/SummaryJson.h"
#include "slicing/DisplayFit.h"
#include "ui/JobSave.h"
#include "ui/LayerActions.h"
#include "ui/LayerSession.h"
#include "ui/MachineDialog.h"
#include "ui/SaveDialog.h"
#include "ui/SaveProgress.h"
#include "ui/SteppedSave.h"
#include "ui/SystemSaveDialog.h"
#include "ui/UserMessages.h"

namespace stlprep {
namespace {

const QString kSaveJobTitle = QStringLiteral("Сохранить задание");

// With a `group` the action becomes checkable, and since a QActionGroup is exclusive by default,
// checking one of the pair unchecks the other.
QAction* MakeAction(QObject* owner, const QString& text, const char* name, QActionGroup* group = nullptr) {
  auto* action = new QAction(text, owner);
  action->setObjectName(QString::fromLatin1(name));
  if (group != nullptr) {
    action->setCheckable(true);
    group->addAction(action);
  }
  return action;
}

}  // namespace

// The order matters: `save_` exists before its signal is connected, and MakeActions fills the
// action pointers that UpdateActions dereferences.
MachineActions::MachineActions(QWidget* window, LayerSession& session, const PixelImage& stack,
                               UserMessages& messages, const LayerActions& layerActions)
    : QObject(window),
      window_(window),
      session_(session),
      stack_(stack),
      messages_(messages),
      layerActions_(layerActions),
      choice_(RememberedMachineChoice()),
      save_(new SteppedSave(window, this)) {
  MakeActions();
  connect(save_, &SteppedSave::Ended, this,
          [this](bool written, const QString& error) { EndJobSave(written, error); });
  // Layers arriving can make the build complete and a refit clears them, so "SaveJob" is
  // reconsidered on each change.
  connect(&session_, &LayerSession::LayersChanged, this, [this] { UpdateActions(); });
  UpdateActions();
}

// Defined here because the header only declares JobSave, and the unique_ptr needs the whole type
// to delete it.
MachineActions::~MachineActions() = default;

SaveProgress* MachineActions::JobSaveProgress() const { return save_->Progress(); }

void MachineActions::MakeActions() {
  editMachine_ = MakeAction(this, QStringLiteral("Машина…"), "EditMachine");
  auto* ways = new QActionGroup(this);
  fitToCells_ = MakeAction(this, QStringLiteral("вписать в R клеток"), "FitToCells", ways);
  trueSize_ = MakeAction(this, QStringLiteral("в натуральную величину"), "TrueSize", ways);
  auto* units = new QActionGroup(this);
  millimetres_ = MakeAction(this, QStringLiteral("файл в миллиметрах"), "Millimetres", units);
  inches_ = MakeAction(this, QStringLiteral("файл в дюймах"), "Inches", units);
  saveJob_ = MakeAction(this, kSaveJobTitle + QStringLiteral("…"), "SaveJob");
  (choice_.way == BuildWay::TrueSize ? trueSize_ : fitToCells_)->setChecked(true);
  (choice_.fileUnit == 1.0 ? millimetres_ : inches_)->setChecked(true);

  connect(editMachine_, &QAction::triggered, this, [this] { OnEditMachine(); });
  connect(saveJob_, &QAction::triggered, this, [this] { OnSaveJob(); });
  // The group's triggered signal comes from a user's choice, not from setChecked, so neither the
  // initial checks above nor UseMachine run this handler.
  connect(ways, &QActionGroup::triggered, this, [this](QAction* chosen) {
    const BuildWay way = chosen == trueSize_ ? BuildWay::TrueSize : BuildWay::FitToCells;
    // Picking the way already in force still triggers; returning here spares a needless refit.
    if (way == choice_.way) return;
    choice_.way = way;
    // The choice is stored before the signal goes out, so a receiver that reads Choice() or the
    // settings finds the new value.
    ChoiceTaken();
    emit WayChanged();
  });
  connect(units, &QActionGroup::triggered, this, [this](QAction* chosen) {
    const double unit = chosen == inches_ ? kMillimetresPerInch : 1.0;
    // An exact comparison of doubles works here: both sides come from the same two constants, 1.0
    // and kMillimetresPerInch.
    if (unit == choice_.fileUnit) return;
    choice_.fileUnit = unit;
    ChoiceTaken();
    emit UnitsChanged();
  });
}

QList<QAction*> MachineActions::MenuActions() const {
  return {editMachine_, fitToCells_, trueSize_, millimetres_, inches_, saveJob_};
}

QAction* MachineActions::WayAction(BuildWay way) const {
  return way == BuildWay::TrueSize ? trueSize_ : fitToCells_;
}

void MachineActions::ChoiceTaken() {
  RememberMachineChoice(choice_);
  UpdateActions();
}

// A build or a job save locks all six actions. Call this after any change to `building_`, `job_`,
// `choice_.machine` or `builtMachine_`, since nothing else refreshes them.
void MachineActions::UpdateActions() {
  editMachine_->setEnabled(!building_ && job_ == nullptr);
  fitToCells_->setEnabled(!building_ && job_ == nullptr);
  // True size needs a machine: "Машина…" gives one and chooses true size.
  trueSize_->setEnabled(!building_ && job_ == nullptr && choice_.machine.has_value());
  millimetres_->setEnabled(!building_ && job_ == nullptr);
  inches_->setEnabled(!building_ && job_ == nullptr);
  // `builtMachine_` is set only by a true-size build. It outlives a refit, but the refit empties
  // the layers and Complete() is then false, so an outdated build is not offered.
  const bool saveable = builtMachine_ && session_.Complete() && !building_ && job_ == nullptr;
  saveJob_->setEnabled(saveable);
  saveJob_->setToolTip(saveable ? QStringLiteral("Записать слои последнего построения в натуральную "
                                                 "величину одним zip-файлом для машины")
                                : QStringLiteral("Сначала постройте все слои в натуральную величину"));
}

void MachineActions::UseMachine(const MachineProfile& machine, const QString& path) {
  choice_.machine = machine;
  choice_.profilePath = path;
  choice_.way = BuildWay::TrueSize;
  trueSize_->setEnabled(true);
  // Checking by code does not trigger the group, so WayChanged is emitted once, below. It is
  // emitted even if the way was true size already, because the machine may be another.
  trueSize_->setChecked(true);
  ChoiceTaken();
  emit WayChanged();
}

void MachineActions::OnEditMachine() {
  MachineDialog dialog(choice_.machine, choice_.profilePath, messages_, window_);
  // On cancel the choice stays as it was, whatever was opened or saved within the dialog.
  if (dialog.exec() != QDialog::Accepted || !dialog.Accepted()) return;
  UseMachine(*dialog.Accepted(), dialog.ProfilePath());
}

void MachineActions::BuildStarted(const Workspace& ws) {
  // Cleared first, so that a build fitted to cells leaves no machine from an earlier one.
  builtMachine_.reset();
  if (ws.Machine) {
    const Result<DisplayPlacement> placement = PlaceOnDisplay(ws);
    assert(placement.Ok());  // the window refuses a part that does not fit before building
    // The machine and its frame are copied, so a job describes the machine its layers were built
    // for even if another is chosen afterwards.
    builtMachine_ = *ws.Machine;
    builtFrame_ = FrameOf(*ws.Machine, placement.Value());
  }
  UpdateActions();
}

void MachineActions::SetBuilding(bool building) {
  building_ = building;
  UpdateActions();
}

void MachineActions::OnSaveJob() {
  // An enabled action implies that `builtMachine_` holds a value, which the dereference below
  // needs.
  if (!saveJob_->isEnabled()) return;
  const QString path =
      layerActions_.Dialog().ChooseZipFile(window_, kSaveJobTitle, QStringLiteral("job.zip"));
  if (path.isEmpty()) return;
  jobPath_ = path;
  job_ = std::make_unique<JobSave>(QFile::encodeName(path).toStdString(), *builtMachine_, builtFrame_,
                                   session_.Layers(), stack_, SummaryJson(session_.Summary()));
  // The step functions capture this reference, so `job_` must stay in place until EndJobSave drops
  // it.
  JobSave& job = *job_;
  save_->Start(
      kSaveJobTitle, QStringLiteral("Сохранение задания…"), job.StepCount(),
      [&job](int step) { return job.WriteStep(step); }, [&job] { return job.Commit(); });
  // With `job_` set, this disables the actions for the length of the save.
  UpdateActions();
}

// Dropping the job before it is committed leaves no file.
void MachineActions::EndJobSave(bool written, const QString& error) {
  // Reset before UpdateActions, which takes a non-null `job_` as a save still running.
  job_.reset();
  UpdateActions();
  if (written) RememberSavedFile(jobPath_);
  if (!error.isEmpty()) messages_.Warn(window_, kSaveJobTitle, error);
  emit JobSaveEnded(written);
}

}  // namespace stlprep
