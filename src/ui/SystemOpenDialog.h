// The file-open dialog of the desktop: title "Open", one filter for all
// files, no starting folder or name of its own; cancelling is no error.
#pragma once

#include "ui/OpenDialog.h"

namespace stlprep {

class SystemOpenDialog : public OpenDialog {
 public:
  QString ChooseFile(QWidget* parent) override;
};

}  // namespace stlprep
