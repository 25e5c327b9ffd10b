// Three panels: the Status text takes what the date and time leave; the date
// and time are at least an inch wide and turn with the clock each second.
#include "ui/StatusPanels.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

namespace stlprep {
namespace {

constexpr int kClockPanelMinWidth = 96;  // one inch at 96 dots per inch
// The clock ticks just after each whole second, so the shown second turns
// with the clock instead of up to a tick late.
constexpr int kPastTheSecondMs = 1;

QLabel* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  return panel;
}

}  // namespace

StatusPanels::StatusPanels(QWidget* parent)
    : QStatusBar(parent),
      status_(MakePanel(this, "StatusPanel")),
      date_(MakePanel(this, "DatePanel")),
      time_(MakePanel(this, "TimePanel")),
      clock_(new QTimer(this)) {
  setSizeGripEnabled(false);
  // The Status text comes from a file's header: shown as characters, never
  // read as markup.
  status_->setTextFormat(Qt::PlainText);
  // A long header must not widen the panel: it is cut at the panel's edge.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (QLabel* clockPanel : {date_, time_}) {
    clockPanel->setMinimumWidth(kClockPanelMinWidth);
    clockPanel->setAlignment(Qt::AlignCenter);
  }
  addWidget(status_, 1);
  addPermanentWidget(date_);
  addPermanentWidget(time_);
  clock_->setSingleShot(true);
  clock_->setTimerType(Qt::PreciseTimer);
  connect(clock_, &QTimer::timeout, this, [this] { ShowClock(); });
  ShowClock();
}

void StatusPanels::SetStatusText(const QString& text) { status_->setText(text); }
QString StatusPanels::StatusText() const { return status_->text(); }
QString StatusPanels::DateText() const { return date_->text(); }
QString StatusPanels::TimeText() const { return time_->text(); }

void StatusPanels::ShowClock() {
  const QDateTime now = QDateTime::currentDateTime();
  date_->setText(now.toString(QStringLiteral("dd.MM.yyyy")));
  time_->setText(now.toString(QStringLiteral("HH:mm:ss")));
  clock_->start(1000 - now.time().msec() + kPastTheSecondMs);
}

}  // namespace stlprep
