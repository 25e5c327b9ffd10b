// Shows the desktop's file-open dialog modally.
#include "ui/SystemOpenDialog.h"

#include <QFileDialog>

namespace stlprep {

QString SystemOpenDialog::ChooseFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), QString(),
                                      QStringLiteral("All Files (*.*)"));
}

}  // namespace stlprep
