// Test helper: counts the paints a widget receives, to tell how often a
// picture was shown on the screen.
#pragma once

#include <QEvent>
#include <QObject>

namespace stlprep::support {

// Installed as an event filter on the widget; lets every event through.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace stlprep::support
