// Modal save dialogs; the folder of the last choice is remembered.
#include "ui/SystemSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace stlprep {
namespace {

const QString kLastSaveFolderKey = QStringLiteral("save/lastFolder");

QString LastSaveFolder() { return QSettings().value(kLastSaveFolderKey, QDir::homePath()).toString(); }

void RememberSaveFolder(const QString& folder) {
  if (!folder.isEmpty()) QSettings().setValue(kLastSaveFolderKey, folder);
}

}  // namespace

QString SystemSaveDialog::ChoosePngFile(QWidget* parent, const QString& title, const QString& suggestedName) {
  const QString path = QFileDialog::getSaveFileName(
      parent, title, QDir(LastSaveFolder()).filePath(suggestedName), QStringLiteral("PNG (*.png)"));
  if (!path.isEmpty()) RememberSaveFolder(QFileInfo(path).absolutePath());
  return path;
}

QString SystemSaveDialog::ChooseFolder(QWidget* parent, const QString& title) {
  const QString folder = QFileDialog::getExistingDirectory(parent, title, LastSaveFolder());
  RememberSaveFolder(folder);
  return folder;
}

}  // namespace stlprep
