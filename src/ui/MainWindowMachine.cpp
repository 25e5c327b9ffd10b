// The window's side of building at a machine's true size: the choice goes
// into the workspace, the model is fitted or read again when it changes, a
// part that leaves the display is refused before a build, and the status
// says how the layers were built.
#include <QFileInfo>
#include <QLineEdit>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "slicing/DisplayFit.h"
#include "ui/BuildWayText.h"
#include "ui/LayerActions.h"
#include "ui/MachineActions.h"
#include "ui/MainWindow.h"
#include "ui/StatusPanels.h"
#include "ui/UserMessages.h"

namespace stlprep {

// Made with the layer tools, before the pictures' menus take their actions;
// the remembered choice holds from the first load on.
void MainWindow::BuildMachineTools() {
  machineActions_ = new MachineActions(this, session_, picture4_, messages_, *layerActions_);
  layerActions_->AddMenuActions(machineActions_->MenuActions());
  connect(machineActions_, &MachineActions::WayChanged, this, [this] { OnWayChanged(); });
  connect(machineActions_, &MachineActions::UnitsChanged, this, [this] { OnUnitsChanged(); });
  ApplyMachineChoice();
}

void MainWindow::ApplyMachineChoice() {
  ws_.Machine = machineActions_->Choice().BuildMachine();
  ws_.FileUnit = machineActions_->Choice().fileUnit;
}

// Back to R cells the work-zone sizes are the resolution box's again.
void MainWindow::OnWayChanged() {
  ApplyMachineChoice();
  if (!ws_.Machine) SetResolution(ws_, text1_->text().toStdString());
  ReadModelAgain();
}

void MainWindow::OnUnitsChanged() {
  ApplyMachineChoice();
  ReadModelAgain();
}

// A file's units are taken as it is read, and a fit of a fit is not the fit
// of the table as read, so a new way or new units read the model again and
// redo its mirrors and turns: the table is then the one the tool makes of the
// file with the same machine, units and transforms.
void MainWindow::ReadModelAgain() {
  // Copies: the load replaces the session's facts.
  const QString path = session_.Model().path;
  const std::vector<Transform> transforms = session_.Model().transforms;
  if (path.isEmpty() || !OpenModel(path)) return;
  for (Transform transform : transforms) OnTransform(transform);
}

bool MainWindow::FitsTheMachine() {
  if (!ws_.Machine) return true;
  const Result<DisplayPlacement> placement = PlaceOnDisplay(ws_);
  if (placement.Ok()) return true;
  const QString file = QFileInfo(session_.Model().path).fileName();
  messages_.Warn(this, QStringLiteral("Построить сечения"),
                 file + QStringLiteral(": ") + QString::fromStdString(placement.Why().russian));
  return false;
}

// A build fitted to R cells keeps the build's own last status, which says it is done.
void MainWindow::ShowBuildWay() {
  if (ws_.Machine && session_.Complete()) status_->SetStatusText(BuildWayText(session_.Summary()));
}

}  // namespace stlprep
