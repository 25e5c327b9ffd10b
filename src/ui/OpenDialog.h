// Where the window asks the user for a file to open: the system's dialog in
// the program, a given path in tests.
#pragma once

#include <QString>

class QWidget;

namespace stlprep {

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  // The full path of the chosen file, empty when the user chose none.
  virtual QString ChooseFile(QWidget* parent) = 0;
};

}  // namespace stlprep
