// Save dialogs for tests: return the file or folder they were given (empty:
// the user cancelled) and note what they were asked.
#pragma once

#include <QString>

#include "ui/SaveDialog.h"

namespace stlprep::support {

class GivenSaveDialog : public SaveDialog {
 public:
  QString ChoosePngFile(QWidget*, const QString& title, const QString& suggestedName) override {
    askedTitle = title;
    suggested = suggestedName;
    return file;
  }
  QString ChooseZipFile(QWidget*, const QString& title, const QString& suggestedName) override {
    askedTitle = title;
    suggested = suggestedName;
    return zipFile;
  }
  QString ChooseFolder(QWidget*, const QString& title) override {
    askedTitle = title;
    return folder;
  }
  QString file, zipFile, folder;
  QString askedTitle, suggested;
};

}  // namespace stlprep::support
