// Where the window asks the user where to save: the system's dialogs in the
// program, given paths in tests.
#pragma once

#include <QString>

class QWidget;

namespace stlprep {

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // The full path of a PNG file to write, empty when the user chose none.
  virtual QString ChoosePngFile(QWidget* parent, const QString& title, const QString& suggestedName) = 0;
  // The full path of a print job's zip file to write, empty when the user chose none.
  virtual QString ChooseZipFile(QWidget* parent, const QString& title, const QString& suggestedName) = 0;
  // A folder to write into, empty when the user chose none.
  virtual QString ChooseFolder(QWidget* parent, const QString& title) = 0;
};

}  // namespace stlprep
