// The window's layer actions, made in one place and enabled in one
// UpdateActions(): open the layer browser, save the shown layer, save all layers
// as the tool writes them, save a picture. The layer browser's buttons and the
// pictures' context menus trigger these same actions.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "output/SliceFolder.h"

class QAction;
class QWidget;

namespace stlprep {

class LayerBrowser;
class LayerSession;
class SaveDialog;
class SaveProgress;
class SliceFolder;
class SteppedSave;
class UserMessages;

class LayerActions : public QObject {
  Q_OBJECT

 public:
  // `window` is the main window: it carries Ctrl+L and owns the layer browser.
  LayerActions(QWidget* window, LayerSession& session, const ViewImages& views, UserMessages& messages);
  ~LayerActions() override;

  QAction* OpenBrowser() const { return openBrowser_; }
  QAction* SaveLayer() const { return saveLayer_; }
  QAction* SaveAllLayers() const { return saveAllLayers_; }

  // Opens the layer browser at the newest layer kept, the one the layer view
  // and the pile's top show; Ctrl+L opens it where it was left.
  void OpenBrowserAtNewestLayer();

  // Saves picture 0..3 (Picture1..Picture4) as a colour PNG the user names.
  void SavePicture(int picture);

  // The layer browser once opened; null before.
  LayerBrowser* Browser() const { return browser_; }
  // Where the user names files and folders; the system dialogs by default.
  void UseSaveDialog(SaveDialog& dialog) { dialog_ = &dialog; }
  SaveDialog& Dialog() const { return *dialog_; }
  // Further actions the pictures' menus and the layer browser's menu offer
  // after the layer actions (the machine's).
  void AddMenuActions(const QList<QAction*>& actions) { menuActions_ += actions; }
  const QList<QAction*>& MenuActions() const { return menuActions_; }
  // Whether a folder save is under way, and its progress box.
  SaveProgress* FolderSaveProgress() const;

  // Whether a build is under way: saving all layers waits for its end.
  void SetBuilding(bool building);
  void UpdateActions();

 signals:
  // A folder save ended: written whole, or stopped or failed with nothing left.
  void FolderSaveEnded(bool written);

 private:
  void ShowBrowser();
  void OnSaveLayer();
  void OnSaveAllLayers();
  void EndFolderSave(bool written, const QString& error);
  void Warn(const QString& title, const QString& error);

  QWidget* window_;
  LayerSession& session_;
  ViewImages views_;
  UserMessages& messages_;
  std::unique_ptr<SaveDialog> systemDialog_;
  SaveDialog* dialog_;
  QAction* openBrowser_;
  QAction* saveLayer_;
  QAction* saveAllLayers_;
  QList<QAction*> menuActions_;
  LayerBrowser* browser_ = nullptr;  // made on first use, a child of the window
  bool building_ = false;

  // A folder save in progress, a step per turn of the event loop.
  std::unique_ptr<SliceFolder> folder_;
  QString folderPath_;  // where folder_ writes, remembered once it is written
  SteppedSave* save_;
};

}  // namespace stlprep
