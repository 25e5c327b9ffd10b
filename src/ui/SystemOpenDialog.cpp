// Shows the desktop's file-open dialog modally, in the last model's folder.
#include "ui/SystemOpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/RememberedFolders.h"

namespace stlprep {

QString SystemOpenDialog::ChooseFile(QWidget* parent) {
  const QString folder = RememberedFolder(OpenFolderKey(), QDir::homePath());
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), folder,
                                      QStringLiteral("STL (*.stl *.STL);;All Files (*.*)"));
}

void RememberOpenedModel(const QString& path) {
  RememberFolder(OpenFolderKey(), QFileInfo(path).absolutePath());
}

}  // namespace stlprep
