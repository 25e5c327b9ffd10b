// The file-open dialog of the desktop: title "Open", STL files first and then
// all files, starting in the folder of the last model opened (kept with
// QSettings, when usable) or else the home folder; cancelling is no error.
#pragma once

#include "ui/OpenDialog.h"

namespace stlprep {

class SystemOpenDialog : public OpenDialog {
 public:
  QString ChooseFile(QWidget* parent) override;
};

// Notes the folder of a model just opened, for the next open dialog; a
// folder no dialog should start in is not noted.
void RememberOpenedModel(const QString& path);

}  // namespace stlprep
