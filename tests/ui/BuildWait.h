// Test helper: the window builds on worker threads, so a test that clicks
// "Построить сечения" turns the event loop until the build has ended.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>

#include "ui/MainWindow.h"

namespace stlprep::support {

// Each turn waits for the next event; the build's end is one of them.
inline void WaitForBuild(const MainWindow& window) {
  const QDeadlineTimer deadline(std::chrono::minutes(2));
  while (window.IsBuilding() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace stlprep::support
