// Modal save dialogs. The folder of the last successful save is where the
// next one starts; a failed save teaches the dialogs nothing.
#include "ui/SystemSaveDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "ui/RememberedFolders.h"

namespace stlprep {
namespace {

QString LastSaveFolder() { return RememberedFolder(SaveFolderKey(), QDir::homePath()); }

// The folder dialog of Qt's own widgets (the same on every desktop), which
// accepts a typed name of a folder that does not exist yet when its parent
// folder does, instead of refusing it as not found.
class NewFolderDialog : public QFileDialog {
 public:
  NewFolderDialog(QWidget* parent, const QString& title, const QString& folder)
      : QFileDialog(parent, title, folder) {
    setFileMode(QFileDialog::Directory);
    setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    LetNewFolderNamesThrough();
  }

  QString Chosen() const { return chosen_; }

  void accept() override {
    const QStringList files = selectedFiles();
    if (NamesNewFolder(files)) {
      chosen_ = files.first();
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted && !files.isEmpty()) chosen_ = files.first();
  }

 private:
  static bool NamesNewFolder(const QStringList& files) {
    return files.size() == 1 && !QFileInfo::exists(files.first()) && QFileInfo(files.first()).dir().exists();
  }

  // Qt's dialog greys its button out while the name box holds a name it does
  // not find; this runs after it on every change and lets a new folder's name
  // through.
  void LetNewFolderNamesThrough() {
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (name == nullptr || buttons == nullptr || buttons->button(QDialogButtonBox::Open) == nullptr) return;
    connect(name, &QLineEdit::textChanged, this, [this, buttons] {
      if (NamesNewFolder(selectedFiles())) buttons->button(QDialogButtonBox::Open)->setEnabled(true);
    });
  }

  QString chosen_;
};

}  // namespace

QString SystemSaveDialog::ChoosePngFile(QWidget* parent, const QString& title, const QString& suggestedName) {
  return QFileDialog::getSaveFileName(parent, title, QDir(LastSaveFolder()).filePath(suggestedName),
                                      QStringLiteral("PNG (*.png)"));
}

QString SystemSaveDialog::ChooseZipFile(QWidget* parent, const QString& title, const QString& suggestedName) {
  return QFileDialog::getSaveFileName(parent, title, QDir(LastSaveFolder()).filePath(suggestedName),
                                      QStringLiteral("Задание для машины (*.zip)"));
}

QString SystemSaveDialog::ChooseFolder(QWidget* parent, const QString& title) {
  NewFolderDialog dialog(parent, title, LastSaveFolder());
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

void RememberSavedFile(const QString& path) {
  RememberFolder(SaveFolderKey(), QFileInfo(path).absolutePath());
}

void RememberSavedFolder(const QString& folder) { RememberFolder(SaveFolderKey(), folder); }

}  // namespace stlprep
