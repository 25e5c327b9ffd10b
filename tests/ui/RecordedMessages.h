// Refusals kept for tests instead of shown in modal boxes.
#pragma once

#include <QString>
#include <vector>

#include "ui/UserMessages.h"

namespace stlprep::support {

class RecordedMessages : public UserMessages {
 public:
  struct Message {
    QString title;
    QString text;
  };

  void Warn(QWidget*, const QString& title, const QString& text) override { shown.push_back({title, text}); }

  std::vector<Message> shown;
};

}  // namespace stlprep::support
