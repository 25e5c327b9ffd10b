// A refusal shown to the user: a modal warning box with the title and the
// text it was given, the text shown as characters even when it holds markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "ui/MessageBoxes.h"

namespace stlprep {
namespace {

struct ShownBox {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
};

// Notes what the modal box shows once it is up, then closes it.
void CloseTheBoxOnceShown(ShownBox& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen = {true, box->windowTitle(), box->text(), box->icon(), box->textFormat()};
    box->done(QMessageBox::Ok);
  });
}

TEST(MessageBoxes, WarnsWithTheTextAsTyped) {
  // A refused resolution names what was typed, and a refused file its path:
  // either may look like markup.
  const QString text = QStringLiteral("«<b>15</b>» не число: разрешение задаётся числом от 1 до 2000.");
  ShownBox seen;
  CloseTheBoxOnceShown(seen);
  MessageBoxes messages;
  messages.Warn(nullptr, QStringLiteral("Разрешение"), text);

  ASSERT_TRUE(seen.shown) << "no modal box was shown";
  EXPECT_EQ(seen.title, QStringLiteral("Разрешение"));
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.format, Qt::PlainText);
}

}  // namespace
}  // namespace stlprep
