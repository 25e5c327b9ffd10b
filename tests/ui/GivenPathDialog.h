// A file-open dialog for tests: returns the path it was given (empty: the
// user cancelled) and counts how often it was shown.
#pragma once

#include <QString>

#include "ui/OpenDialog.h"

namespace stlprep::support {

class GivenPathDialog : public OpenDialog {
 public:
  QString ChooseFile(QWidget*) override {
    ++shown;
    return path;
  }

  QString path;
  int shown = 0;
};

}  // namespace stlprep::support
