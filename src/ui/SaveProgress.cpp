// A label, a bar and a cancel button; Esc and the close button cancel too.
#include "ui/SaveProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace stlprep {

SaveProgress::SaveProgress(const QString& title, const QString& text, int steps, QWidget* window)
    : QDialog(window), bar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("SaveProgress"));
  setWindowTitle(title);
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text, this));
  // A step count of 0 gives the range 0..0, which QProgressBar shows as a busy indicator instead
  // of a percentage.
  bar_->setRange(0, steps);
  bar_->setValue(0);
  layout->addWidget(bar_);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  // The button only emits Cancelled. The box stays open until whoever listens hides it, so a
  // cancel is handled in one place.
  connect(cancel, &QPushButton::clicked, this, &SaveProgress::Cancel);
  layout->addWidget(cancel, 0, Qt::AlignRight);
}

void SaveProgress::SetStepsDone(int steps) { bar_->setValue(steps); }

int SaveProgress::StepsDone() const { return bar_->value(); }

}  // namespace stlprep
