// The progress box of a long save: a bar over the steps and "Отмена", modal
// to the window it covers. It only shows what it is told: it never runs the
// event loop itself, so the save's steps are never nested inside it.
#pragma once

#include <QDialog>

class QProgressBar;

namespace stlprep {

class SaveProgress : public QDialog {
  Q_OBJECT

 public:
  SaveProgress(const QString& title, const QString& text, int steps, QWidget* window);

  void SetStepsDone(int steps);
  int StepsDone() const;
  // As "Отмена" does.
  void Cancel() { emit Cancelled(); }

 signals:
  void Cancelled();

 protected:
  void reject() override { Cancel(); }

 private:
  QProgressBar* bar_;
};

}  // namespace stlprep
