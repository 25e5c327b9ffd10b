// Shows the desktop's file-open dialog modally, in the last model's folder.
#include "ui/SystemOpenDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace stlprep {
namespace {

const QString kLastModelFolderKey = QStringLiteral("open/lastFolder");

}  // namespace

QString SystemOpenDialog::ChooseFile(QWidget* parent) {
  const QString folder = QSettings().value(kLastModelFolderKey).toString();
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), folder,
                                      QStringLiteral("STL (*.stl *.STL);;All Files (*.*)"));
}

void RememberOpenedModel(const QString& path) {
  QSettings().setValue(kLastModelFolderKey, QFileInfo(path).absolutePath());
}

}  // namespace stlprep
