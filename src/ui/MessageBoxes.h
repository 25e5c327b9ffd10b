// Refusals shown as modal warning boxes over the window.
#pragma once

#include "ui/UserMessages.h"

namespace stlprep {

class MessageBoxes : public UserMessages {
 public:
  void Warn(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace stlprep
