// Answers the modal file dialog a call is about to show: notes how it is set
// once it is up, then chooses a path or cancels, so the call returns.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace stlprep::support {

struct ShownDialog {
  bool shown = false;
  QString title;
  QStringList filters;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode accept = QFileDialog::AcceptSave;
  QString folder;
};

// Runs `answer` on the modal file dialog once it is up (after noting it in
// `seen`); nothing when no file dialog came up.
inline void OnceTheDialogIsUp(ShownDialog& seen, std::function<void(QFileDialog&)> answer) {
  QTimer::singleShot(0, [&seen, answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen = {true,
            dialog->windowTitle(),
            dialog->nameFilters(),
            dialog->fileMode(),
            dialog->acceptMode(),
            dialog->directory().absolutePath()};
    answer(*dialog);
  });
}

// Chooses `path` in the dialog once it is up, or cancels when it is empty.
inline void AnswerTheDialogOnceShown(ShownDialog& seen, const QString& path) {
  OnceTheDialogIsUp(seen, [path](QFileDialog& dialog) {
    if (path.isEmpty()) {
      dialog.reject();
      return;
    }
    dialog.selectFile(path);
    static_cast<QDialog&>(dialog).accept();  // QFileDialog keeps its override protected
  });
}

}  // namespace stlprep::support
