// A long save written one step per turn of the event loop under a
// window-modal progress box, so the window keeps painting and the user can
// cancel; the folder save and the job save both run on it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "model/Result.h"

class QTimer;
class QWidget;

namespace stlprep {

class SaveProgress;

class SteppedSave : public QObject {
  Q_OBJECT

 public:
  SteppedSave(QWidget* window, QObject* parent);

  // Runs step(0) .. step(steps - 1), then commit(); a refusal or "Отмена"
  // ends the save at once. The box says `text` under `title`.
  void Start(const QString& title, const QString& text, int steps, std::function<Result<>(int)> step,
             std::function<Result<>()> commit);
  bool Running() const { return progress_ != nullptr; }
  // The progress box while the save runs; null otherwise.
  SaveProgress* Progress() const { return progress_; }

 signals:
  // The save ended: written whole, or stopped (no error) or failed (the
  // refusal's Russian text).
  void Ended(bool written, const QString& error);

 private:
  void NextStep();
  void End(bool written, const QString& error);

  QWidget* window_;
  QTimer* timer_;
  SaveProgress* progress_ = nullptr;
  std::function<Result<>(int)> step_;
  std::function<Result<>()> commit_;
  int steps_ = 0;
  int nextStep_ = 0;
};

}  // namespace stlprep
