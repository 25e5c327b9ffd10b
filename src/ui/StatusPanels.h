// The window's status bar: the Status text, then the current date and the
// current time, which it keeps current itself.
#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

namespace stlprep {

class StatusPanels : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusPanels(QWidget* parent);

  void SetStatusText(const QString& text);
  QString StatusText() const;
  QString DateText() const;
  QString TimeText() const;

 private:
  void ShowClock();

  QLabel* status_;
  QLabel* date_;
  QLabel* time_;
  QTimer* clock_;
};

}  // namespace stlprep
