// frmMain: builds the controls at their places, connects each to the core
// call it runs, and shows the layers a build on worker threads hands over.
#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <iostream>
#include <optional>
#include <utility>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "preview/ModelPreview.h"
#include "preview/StepReplay.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerRuns.h"
#include "ui/Artwork.h"
#include "ui/BackgroundBuild.h"
#include "ui/ButtonTips.h"
#include "ui/LayerActions.h"
#include "ui/MachineActions.h"
#include "ui/OpenDialog.h"
#include "ui/ParallelPort.h"
#include "ui/PictureMenus.h"
#include "ui/StatusPanels.h"
#include "ui/SurfaceView.h"
#include "ui/SystemOpenDialog.h"
#include "ui/UserMessages.h"
#include "ui/WindowLayout.h"

namespace stlprep {
namespace {

const QString kWindowCaption = QStringLiteral("Работа с  STL-файлами (https://stlprep.example)");
constexpr double kDialogFontPoints = 8.25;

void Place(QWidget* control, const char* name, const ControlPlace& place) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place.left, place.top, place.width, place.height);
}

QPushButton* MakeButton(QWidget* container, const char* name, const QString& caption,
                        const ControlPlace& place) {
  auto* button = new QPushButton(caption, container);
  Place(button, name, place);
  return button;
}

QGroupBox* MakeFrame(QWidget* container, const char* name, const QString& caption,
                     const ControlPlace& place) {
  auto* frame = new QGroupBox(caption, container);
  Place(frame, name, place);
  return frame;
}

// The window's face: the classic dialog face where the system has it, else a
// sans face that covers Cyrillic, at the classic size. The model buttons use
// it in bold.
QFont DialogFont(const QFont& systemFont) {
  const QStringList cyrillicFamilies = QFontDatabase::families(QFontDatabase::Cyrillic);
  QFont font = systemFont;
  for (const char* family : {"MS Sans Serif", "DejaVu Sans"}) {
    if (cyrillicFamilies.contains(QString::fromLatin1(family))) {
      font.setFamily(QString::fromLatin1(family));
      break;
    }
  }
  font.setPointSizeF(kDialogFontPoints);
  return font;
}

// The captions in the ordinary face: the classic face is narrow, a sans
// stand-in is taken semi-condensed so "Построить сечения" fits its button.
QFont OrdinaryFont(QFont dialogFont) {
  if (dialogFont.family() != QStringLiteral("MS Sans Serif")) dialogFont.setStretch(QFont::SemiCondensed);
  return dialogFont;
}

// The first local .stl file among the dropped items.
std::optional<QString> DroppedModel(const QMimeData* mime) {
  if (mime == nullptr) return std::nullopt;
  for (const QUrl& url : mime->urls()) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty() && path.endsWith(QStringLiteral(".stl"), Qt::CaseInsensitive)) return path;
  }
  return std::nullopt;
}

}  // namespace

MainWindow::MainWindow(ParallelPort* port, OpenDialog& dialog, UserMessages& messages)
    : dialog_(dialog), messages_(messages) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kWindowCaption);
  setWindowIcon(WindowIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(OrdinaryFont(DialogFont(font())));
  setAcceptDrops(true);

  BuildPictures();
  BuildResolutionFrame();
  BuildModelButtons();
  BuildBuildButtons();
  BuildDecorations();
  BuildLayerTools();
  BuildKeys();
  SetButtonTips(*this);

  if (port != nullptr) InitialisePort(*port, std::cerr);
  SetUpResolution();
}

MainWindow::~MainWindow() {
  build_.reset();  // waits for the worker, which draws on copies of the pictures and owns ws_
  picture2_.SetRefreshObserver({});
}

void MainWindow::BuildPictures() {
  const struct {
    const char* name;
    RasterSurface& surface;
    ControlPlace place;
  } kPictures[] = {{"Picture1", picture1_, kPicture1Place},
                   {"Picture2", picture2_, kPicture2Place},
                   {"Picture3", picture3_, kPicture3Place},
                   {"Picture4", picture4_, kPicture4Place}};
  for (std::size_t i = 0; i < views_.size(); ++i) {
    views_[i] = new SurfaceView(kPictures[i].surface, this);
    Place(views_[i], kPictures[i].name, kPictures[i].place);
  }
  // The layer view shows what is drawn on it as soon as it is refreshed.
  picture2_.SetRefreshObserver([this] { views_[1]->ShowNow(); });
}

void MainWindow::BuildResolutionFrame() {
  QGroupBox* frame3 = MakeFrame(this, "Frame3", QStringLiteral("Разрешение"), kFrame3Place);
  text1_ = new QLineEdit(QStringLiteral("200"), frame3);
  Place(text1_, "Text1", kText1Place);
  QPushButton* command1 = MakeButton(frame3, "Command1", QStringLiteral("ОК"), kCommand1Place);
  connect(command1, &QPushButton::clicked, this, [this] { SetUpResolution(); });
  idleOnlyControls_ << text1_ << command1;
}

void MainWindow::BuildModelButtons() {
  QFont bold = font();
  bold.setStretch(QFont::AnyStretch);  // bold captions are short; the face keeps its width
  bold.setBold(true);
  QPushButton* command9 = MakeButton(this, "Command9", QStringLiteral("Открыть файл"), kCommand9Place);
  command9->setFont(bold);
  connect(command9, &QPushButton::clicked, this, [this] { OnOpenFile(); });
  idleOnlyControls_ << command9;

  QGroupBox* frame1 = MakeFrame(this, "Frame1", QStringLiteral("Отразить"), kFrame1Place);
  QGroupBox* frame2 = MakeFrame(this, "Frame2", QStringLiteral("Повернуть"), kFrame2Place);
  const struct {
    QGroupBox* frame;
    const char* name;
    const char* axis;
    ControlPlace place;
    Transform transform;
  } kAxisButtons[] = {
      {frame1, "Command10", "X", kAxisXPlace, Transform::MirrorX},
      {frame1, "Command11", "Y", kAxisYPlace, Transform::MirrorY},
      {frame1, "Command12", "Z", kAxisZPlace, Transform::MirrorZ},
      {frame2, "Command13", "X", kAxisXPlace, Transform::TurnX},
      {frame2, "Command14", "Y", kAxisYPlace, Transform::TurnY},
      {frame2, "Command15", "Z", kAxisZPlace, Transform::TurnZ},
  };
  for (const auto& axisButton : kAxisButtons) {
    QPushButton* button =
        MakeButton(axisButton.frame, axisButton.name, QString::fromLatin1(axisButton.axis), axisButton.place);
    button->setFont(bold);
    const Transform transform = axisButton.transform;
    connect(button, &QPushButton::clicked, this, [this, transform] { OnTransform(transform); });
    idleOnlyControls_ << button;
  }
}

void MainWindow::BuildBuildButtons() {
  QPushButton* command7 = MakeButton(this, "Command7", QStringLiteral("Построить сечения"), kCommand7Place);
  connect(command7, &QPushButton::clicked, this, [this] { OnBuild(); });
  idleOnlyControls_ << command7;
  QPushButton* command8 = MakeButton(this, "Command8", QStringLiteral("Стоп"), kCommand8Place);
  connect(command8, &QPushButton::clicked, this, [this] { OnStop(); });
}

void MainWindow::BuildDecorations() {
  auto* image1 = new QLabel(this);
  Place(image1, "Image1", kImage1Place);
  image1->setScaledContents(true);
  image1->setPixmap(LayerPilePicture(QSize(kImage1Place.width, kImage1Place.height)));
  // Made last so it lies over the foot of the picture, along the bottom edge.
  status_ = new StatusPanels(this);
  Place(status_, "sbStatusBar", kStatusBarPlace);
}

// The layer browser, its actions and the pictures' menus, beside the window's own controls.
void MainWindow::BuildLayerTools() {
  layerActions_ =
      new LayerActions(this, session_, NamedViews(picture1_, picture2_, picture3_, picture4_), messages_);
  BuildMachineTools();
  new PictureMenus({views_[0], views_[1], views_[2], views_[3]}, *layerActions_);
}

// Enter in the resolution box is "ОК"; Ctrl+O, F5 and Esc are "Открыть файл",
// "Построить сечения" and "Стоп", each only when its button would act; Ctrl+Z
// takes back the last mirror or turn, Ctrl+Shift+Z and Ctrl+Y do it again.
void MainWindow::BuildKeys() {
  connect(text1_, &QLineEdit::returnPressed, this, [this] { SetUpResolution(); });
  const struct {
    QKeySequence keys;
    void (MainWindow::*handler)();
    bool idleOnly;
  } kKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::OnOpenFile, true},
               {QKeySequence(Qt::Key_F5), &MainWindow::OnBuild, true},
               {QKeySequence(Qt::Key_Escape), &MainWindow::OnStop, false},
               {QKeySequence(Qt::CTRL | Qt::Key_Z), &MainWindow::OnUndo, true},
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &MainWindow::OnRedo, true},
               {QKeySequence(Qt::CTRL | Qt::Key_Y), &MainWindow::OnRedo, true}};
  for (const auto& key : kKeys) {
    auto* shortcut = new QShortcut(key.keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, key] {
      if (!key.idleOnly || !IsBuilding()) (this->*key.handler)();
    });
  }
}

QString MainWindow::StatusText() const { return status_->StatusText(); }

// At true size the machine sets the work zone; the box is taken again when
// the way goes back to R cells.
void MainWindow::SetUpResolution() {
  if (ws_.Machine) return;
  const Result<AcceptedResolution> parse = SetResolution(ws_, text1_->text().toStdString());
  if (!parse.Ok()) {
    messages_.Warn(this, QStringLiteral("Разрешение"), QString::fromStdString(parse.Why().russian));
    text1_->setText(QString::fromStdString(ws_.ResX));
    return;
  }
  ScaleToResolution(ws_, pictures_);
  history_.ResolutionSet(ws_.ResX);
  session_.StepsNoted(history_.Steps());
}

bool MainWindow::OpenModel(const QString& path) {
  if (IsBuilding()) return false;
  const StlReadResult read = ReadStl(ws_, QFile::encodeName(path).toStdString());
  if (!read.Ok()) {
    messages_.Warn(this, QStringLiteral("Файл не открыт"), QString::fromStdString(read.Why().russian));
    return false;
  }
  status_->SetStatusText(QString::fromStdString(read.Value().statusText));
  history_.Loaded(ws_);
  FitAndShow();
  session_.ModelLoaded(path, read.Value().statusText, ws_, history_.Steps());
  RememberOpenedModel(path);
  return true;
}

void MainWindow::OnOpenFile() {
  const QString path = dialog_.ChooseFile(this);
  if (!path.isEmpty()) OpenModel(path);
}

void MainWindow::OnTransform(Transform transform) {
  ApplyTransform(ws_, transform);
  history_.Transformed(transform);
  FitAndShow();
  ShowChangedModel();
}

// The table as read, with every step but the last mirror or turn replayed:
// what those steps give when done by hand.
void MainWindow::OnUndo() {
  if (!history_.Undo(ws_)) return;
  const ModelSteps& steps = history_.Steps();
  ReplayTable(ws_, steps);
  if (!previews_.Restore(FitCount(steps), WindowPictures{&picture1_, &picture2_, &picture3_, &picture4_})) {
    Show3D(ws_, pictures_);
  }
  SetResolutionsSinceLastFit(ws_, pictures_, steps);
  RepaintPictures();
  ShowChangedModel();
}

// The mirror or turn last taken back, done again by hand at the resolution in force.
void MainWindow::OnRedo() {
  const std::optional<Transform> transform = history_.Redo();
  if (!transform) return;
  ApplyTransform(ws_, *transform);
  FitAndShow();
  ShowChangedModel();
}

void MainWindow::ShowChangedModel() { session_.ModelChanged(history_.Steps(), ws_); }

// Each fit's pictures are kept for undo, numbered as the steps number the fit.
void MainWindow::FitAndShow() {
  FitZone(ws_);
  Show3D(ws_, pictures_);
  previews_.Keep(FitCount(history_.Steps()), WindowPictures{&picture1_, &picture2_, &picture3_, &picture4_});
  RepaintPictures();
}

void MainWindow::RepaintPictures() {
  for (SurfaceView* view : views_) view->update();
}

void MainWindow::OnBuild() {
  if (IsBuilding() || !FitsTheMachine()) return;
  SetIdleControlsEnabled(false);
  session_.BuildStarted(ws_);
  layerActions_->SetBuilding(true);
  machineActions_->BuildStarted(ws_);
  machineActions_->SetBuilding(true);
  build_ = std::make_unique<BackgroundBuild>(
      ws_, std::array<const RasterSurface*, 4>{&picture1_, &picture2_, &picture3_, &picture4_},
      [this](LayerRuns runs) { session_.LayerBuilt(std::move(runs)); });
  connect(
      build_.get(), &BackgroundBuild::StatusChanged, this,
      [this](const QString& text) { status_->SetStatusText(text); }, Qt::QueuedConnection);
  connect(
      build_.get(), &BackgroundBuild::ViewsReady, this, [this] { ShowBuildViews(); }, Qt::QueuedConnection);
  connect(
      build_.get(), &BackgroundBuild::Finished, this, [this] { OnBuildFinished(); }, Qt::QueuedConnection);
  build_->Start();
}

// The newest finished layer, whole: the layer view at once when a frame has
// passed since it was last shown, the pile at the next paint.
void MainWindow::ShowBuildViews() {
  build_->TakeViews(picture2_, picture4_);
  views_[1]->ShowNow();
  views_[3]->update();
}

void MainWindow::OnBuildFinished() {
  build_->TakeViews(picture2_, picture4_);
  const BuildResult result = build_->Result();
  build_.reset();
  SetIdleControlsEnabled(true);
  layerActions_->SetBuilding(false);
  machineActions_->SetBuilding(false);
  ShowBuildWay();
  RepaintPictures();
  if (!result.Ok()) {
    messages_.Warn(this, QStringLiteral("Построить сечения"), QString::fromStdString(result.Why().russian));
  }
}

// The build ends after the layer being handed on; a stop outside a build
// does nothing.
void MainWindow::OnStop() {
  if (IsBuilding()) build_->Stop();
}

void MainWindow::SetIdleControlsEnabled(bool enabled) {
  for (QWidget* control : idleOnlyControls_) control->setEnabled(enabled);
}

// Closing during a build stops it; the window goes at once, and the worker
// is waited for when the window itself is destroyed.
void MainWindow::closeEvent(QCloseEvent* event) {
  OnStop();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsBuilding() && DroppedModel(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (IsBuilding()) return;
  const std::optional<QString> path = DroppedModel(event->mimeData());
  if (!path) return;
  event->acceptProposedAction();
  OpenModel(*path);
}

}  // namespace stlprep
