// The desktop's save dialogs, starting in the folder last saved to (kept
// with QSettings once a save there succeeded); cancelling is no error.
#pragma once

#include "ui/SaveDialog.h"

namespace stlprep {

class SystemSaveDialog : public SaveDialog {
 public:
  QString ChoosePngFile(QWidget* parent, const QString& title, const QString& suggestedName) override;
  // The window's own folder dialog, which also takes the name of a folder not
  // made yet, typed into its name box: the save makes it.
  QString ChooseZipFile(QWidget* parent, const QString& title, const QString& suggestedName) override;
  QString ChooseFolder(QWidget* parent, const QString& title) override;
};

// Notes where a save just succeeded, for the next save dialog: the folder of
// a file, or a folder itself.
void RememberSavedFile(const QString& path);
void RememberSavedFolder(const QString& folder);

}  // namespace stlprep
