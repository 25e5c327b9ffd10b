// Shows a refusal in a modal warning box.
#include "ui/MessageBoxes.h"

#include <QMessageBox>

namespace stlprep {

void MessageBoxes::Warn(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  // The text may quote what was typed or a file's path: shown as characters,
  // never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace stlprep
