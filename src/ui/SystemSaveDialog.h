// The desktop's save dialogs, starting in the folder last saved to (kept
// with QSettings); cancelling is no error.
#pragma once

#include "ui/SaveDialog.h"

namespace stlprep {

class SystemSaveDialog : public SaveDialog {
 public:
  QString ChoosePngFile(QWidget* parent, const QString& title, const QString& suggestedName) override;
  QString ChooseFolder(QWidget* parent, const QString& title) override;
};

}  // namespace stlprep
