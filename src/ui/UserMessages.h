// Where the window tells the user why it refused something: message boxes in
// the program, a record in tests.
#pragma once

#include <QString>

class QWidget;

namespace stlprep {

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  virtual void Warn(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace stlprep
