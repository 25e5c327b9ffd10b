// The status bar: the Status text panel, and the date and time panels that
// stay current by themselves.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "ui/StatusPanels.h"

namespace stlprep {
namespace {

QStringList NowAndASecondAgo(const char* format) {
  const QDateTime now = QDateTime::currentDateTime();
  return {now.toString(QString::fromLatin1(format)), now.addSecs(-1).toString(QString::fromLatin1(format))};
}

TEST(StatusPanels, StatusTextStartsEmptyAndShowsWhatItIsGiven) {
  StatusPanels panels(nullptr);
  EXPECT_EQ(panels.StatusText(), "");
  panels.SetStatusText(QStringLiteral("Слой 1 из  5..."));
  EXPECT_EQ(panels.StatusText(), QStringLiteral("Слой 1 из  5..."));
}

TEST(StatusPanels, ClockPanelsAreAnInchWideAndFollowTheClock) {
  StatusPanels panels(nullptr);
  panels.setGeometry(0, 0, 640, 18);
  panels.show();
  for (const char* name : {"DatePanel", "TimePanel"}) {
    SCOPED_TRACE(name);
    const auto* panel = panels.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), 96);
  }
  EXPECT_TRUE(NowAndASecondAgo("dd.MM.yyyy").contains(panels.DateText()));
  EXPECT_TRUE(NowAndASecondAgo("HH:mm:ss").contains(panels.TimeText())) << panels.TimeText().toStdString();

  // Over a second later the time panel has moved on by itself.
  const QString before = panels.TimeText();
  QEventLoop loop;
  QTimer::singleShot(1300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_NE(panels.TimeText(), before);
  EXPECT_TRUE(NowAndASecondAgo("HH:mm:ss").contains(panels.TimeText())) << panels.TimeText().toStdString();
}

}  // namespace
}  // namespace stlprep
