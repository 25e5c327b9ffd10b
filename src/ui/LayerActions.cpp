// The layer actions. A folder save is a stepped save under a window-modal
// progress box; the layers cannot change meanwhile, since the box keeps the
// user away from the buttons that would drop them.
#include "ui/LayerActions.h"

#include <QAction>
#include <QFile>
#include <QWidget>

#include "output/LayerImages.h"
#include "output/PngWriter.h"
#include "output/SliceFolder.h"
#include "output/SummaryJson.h"
#include "slicing/LayerStore.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerSession.h"
#include "ui/SaveProgress.h"
#include "ui/SteppedSave.h"
#include "ui/SystemSaveDialog.h"
#include "ui/UserMessages.h"

namespace stlprep {
namespace {

const QString kSaveLayerTitle = QStringLiteral("Сохранить слой");
const QString kSaveAllTitle = QStringLiteral("Сохранить все слои");
const QString kSavePictureTitle = QStringLiteral("Сохранить изображение");
// The folder holds the steps that made the model in summary.json, so the tool
// makes the same folder again from it.
const QString kSaveAllTip = QStringLiteral(
    "Записать в папку все слои, их острова, четыре вида и summary.json с шагами от загрузки; "
    "«stlprep-slice --steps summary.json -o ПАПКА --views --islands МОДЕЛЬ.stl» запишет ту же папку");

std::string FilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QAction* MakeAction(QObject* owner, const QString& text, const char* name) {
  auto* action = new QAction(text, owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// The window's text of a refusal: its Russian, whole.
QString RussianOf(const Result<>& refused) { return QString::fromStdString(refused.Why().russian); }

}  // namespace

LayerActions::LayerActions(QWidget* window, LayerSession& session, const ViewImages& views,
                           UserMessages& messages)
    : QObject(window),
      window_(window),
      session_(session),
      views_(views),
      messages_(messages),
      systemDialog_(std::make_unique<SystemSaveDialog>()),
      dialog_(systemDialog_.get()),
      openBrowser_(MakeAction(this, QStringLiteral("Слои…"), "OpenBrowser")),
      saveLayer_(MakeAction(this, kSaveLayerTitle + QStringLiteral("…"), "SaveLayer")),
      saveAllLayers_(MakeAction(this, kSaveAllTitle + QStringLiteral("…"), "SaveAllLayers")),
      save_(new SteppedSave(window, this)) {
  openBrowser_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  window_->addAction(openBrowser_);
  connect(openBrowser_, &QAction::triggered, this, [this] { ShowBrowser(); });
  connect(saveLayer_, &QAction::triggered, this, [this] { OnSaveLayer(); });
  connect(saveAllLayers_, &QAction::triggered, this, [this] { OnSaveAllLayers(); });
  connect(&session_, &LayerSession::LayersChanged, this, [this] { UpdateActions(); });
  connect(save_, &SteppedSave::Ended, this,
          [this](bool written, const QString& error) { EndFolderSave(written, error); });
  UpdateActions();
}

LayerActions::~LayerActions() = default;

SaveProgress* LayerActions::FolderSaveProgress() const { return save_->Progress(); }

void LayerActions::SetBuilding(bool building) {
  building_ = building;
  UpdateActions();
}

void LayerActions::UpdateActions() {
  saveLayer_->setEnabled(session_.Layers().LayerCount() > 0 && folder_ == nullptr);
  saveAllLayers_->setEnabled(session_.Complete() && !building_ && folder_ == nullptr);
  // The folder is the tool's for the whole model, so it needs every layer.
  saveAllLayers_->setToolTip(session_.Complete() ? kSaveAllTip
                                                 : QStringLiteral("Сначала постройте все слои модели"));
}

void LayerActions::ShowBrowser() {
  if (browser_ == nullptr) browser_ = new LayerBrowser(session_, *this, window_);
  browser_->show();
  browser_->raise();
  browser_->activateWindow();
}

void LayerActions::OpenBrowserAtNewestLayer() {
  ShowBrowser();
  browser_->ShowLayer(session_.Layers().LayerCount());
}

void LayerActions::Warn(const QString& title, const QString& error) { messages_.Warn(window_, title, error); }

// The layer the layer browser shows, or the newest one when it is closed.
void LayerActions::OnSaveLayer() {
  const LayerStore& layers = session_.Layers();
  if (layers.LayerCount() == 0) return;
  const bool shown = browser_ != nullptr && browser_->isVisible() && browser_->ShownLayer() > 0;
  const int layerZ = shown ? browser_->ShownLayer() : layers.LayerCount();
  const QString path =
      dialog_->ChoosePngFile(window_, kSaveLayerTitle, QString::fromStdString(LayerFileName(layerZ)));
  if (path.isEmpty()) return;
  const Result<> written = WriteLayerImage(FilePath(path), layers.Layer(layerZ).runs);
  if (!written.Ok()) return Warn(kSaveLayerTitle, RussianOf(written));
  RememberSavedFile(path);
}

void LayerActions::SavePicture(int picture) {
  const auto& [name, image] = views_[static_cast<std::size_t>(picture)];
  const QString path = dialog_->ChoosePngFile(window_, kSavePictureTitle, QString::fromLatin1(name));
  if (path.isEmpty()) return;
  const Result<> written = WriteImagePng(FilePath(path), *image);
  if (!written.Ok()) return Warn(kSavePictureTitle, RussianOf(written));
  RememberSavedFile(path);
}

void LayerActions::OnSaveAllLayers() {
  if (!session_.Complete() || folder_ != nullptr) return;
  const QString folder = dialog_->ChooseFolder(window_, kSaveAllTitle);
  if (folder.isEmpty()) return;
  folderPath_ = folder;
  folder_ = std::make_unique<SliceFolder>(FilePath(folder), session_.Layers(), views_,
                                          SummaryJson(session_.Summary()), session_.MinIslandCells());
  if (!folder_->Ready().Ok()) {
    EndFolderSave(false, RussianOf(folder_->Ready()));
    return;
  }
  SliceFolder& staged = *folder_;
  save_->Start(
      kSaveAllTitle, QStringLiteral("Сохранение слоёв…"), staged.StepCount(),
      [&staged](int step) { return staged.WriteStep(step); }, [&staged] { return staged.Commit(); });
  UpdateActions();
}

// Dropping the folder removes whatever it staged: a stopped or failed save
// leaves nothing in the target.
void LayerActions::EndFolderSave(bool written, const QString& error) {
  folder_.reset();
  UpdateActions();
  if (written) RememberSavedFolder(folderPath_);
  if (!error.isEmpty()) Warn(kSaveAllTitle, error);
  emit FolderSaveEnded(written);
}

}  // namespace stlprep
