// Shows a refusal in a modal warning box.
#include "ui/MessageBoxes.h"

#include <QMessageBox>

namespace stlprep {

void MessageBoxes::Warn(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

}  // namespace stlprep
