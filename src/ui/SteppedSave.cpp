// The progress box only shows what it is told and never runs the event loop
// itself, so the steps are never nested inside it.
#include "ui/SteppedSave.h"

#include <QTimer>
#include <utility>

#include "ui/SaveProgress.h"

namespace stlprep {

SteppedSave::SteppedSave(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), timer_(new QTimer(this)) {
  // A zero interval fires once the pending window events are handled, so paints and clicks get
  // their turn between two steps.
  timer_->setInterval(0);
  connect(timer_, &QTimer::timeout, this, [this] { NextStep(); });
}

void SteppedSave::Start(const QString& title, const QString& text, int steps,
                        std::function<Result<>(int)> step, std::function<Result<>()> commit) {
  step_ = std::move(step);
  commit_ = std::move(commit);
  steps_ = steps;
  nextStep_ = 0;
  progress_ = new SaveProgress(title, text, steps, window_);
  connect(progress_, &SaveProgress::Cancelled, this, [this] { End(false, {}); });
  progress_->show();
  timer_->start();
}

void SteppedSave::NextStep() {
  if (progress_ == nullptr) return;
  if (nextStep_ < steps_) {
    // A refused step ends the save here, so commit_ never runs after an incomplete set of steps.
    if (const Result<> written = step_(nextStep_); !written.Ok()) {
      End(false, QString::fromStdString(written.Why().russian));
      return;
    }
    progress_->SetStepsDone(++nextStep_);
    // The last step goes straight on to the commit in the same turn. With 3 steps, turns one and
    // two return here and the third runs step 2 and commit_; with 0 steps the first turn only
    // commits.
    if (nextStep_ < steps_) return;
  }
  const Result<> committed = commit_();
  End(committed.Ok(), committed.Ok() ? QString() : QString::fromStdString(committed.Why().russian));
}

void SteppedSave::End(bool written, const QString& error) {
  timer_->stop();
  if (progress_ != nullptr) {
    // End may be running inside the box's own Cancelled signal, so the box is deleted later, from
    // the event loop. progress_ is cleared before Ended is emitted, so a listener sees Running()
    // false and may start another save.
    progress_->disconnect(this);
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
  }
  emit Ended(written, error);
}

}  // namespace stlprep
