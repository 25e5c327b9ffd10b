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

// The texts of the last few seconds: the panels turn each second, and a
// loaded machine may run a tick late.
QStringList RecentTexts(const char* format) {
  const QDateTime now = QDateTime::currentDateTime();
  QStringList texts;
  for (int secondsAgo = 0; secondsAgo <= 2; ++secondsAgo) {
    texts << now.addSecs(-secondsAgo).toString(QString::fromLatin1(format));
  }
  return texts;
}

TEST(StatusPanels, StatusTextStartsEmptyAndShowsWhatItIsGiven) {
  StatusPanels panels(nullptr);
  EXPECT_EQ(panels.StatusText(), "");
  panels.SetStatusText(QStringLiteral("Слой 1 из  5..."));
  EXPECT_EQ(panels.StatusText(), QStringLiteral("Слой 1 из  5..."));
}

// A header may hold anything, markup included; the panel shows its
// characters as they stand, so a bold tag takes the room of its own letters.
TEST(StatusPanels, ShowsMarkupInTheStatusTextAsItStands) {
  StatusPanels panels(nullptr);
  const auto* panel = panels.findChild<QLabel*>(QStringLiteral("StatusPanel"));
  ASSERT_NE(panel, nullptr);
  for (const char* text : {"<b>W</b> model", "solid a &lt; b"}) {
    SCOPED_TRACE(text);
    panels.SetStatusText(QString::fromLatin1(text));
    EXPECT_GE(panel->sizeHint().width(), panel->fontMetrics().horizontalAdvance(QString::fromLatin1(text)));
  }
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
  EXPECT_TRUE(RecentTexts("dd.MM.yyyy").contains(panels.DateText()));
  EXPECT_TRUE(RecentTexts("HH:mm:ss").contains(panels.TimeText())) << panels.TimeText().toStdString();

  // Over a second later the time panel has moved on by itself.
  const QString before = panels.TimeText();
  QEventLoop loop;
  QTimer::singleShot(1300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_NE(panels.TimeText(), before);
  EXPECT_TRUE(RecentTexts("HH:mm:ss").contains(panels.TimeText())) << panels.TimeText().toStdString();
}

// The time panel turns with the clock: a little after a second begins it
// already shows that second, not the one before.
TEST(StatusPanels, TimePanelShowsTheNewSecondSoonAfterItBegins) {
  constexpr int kPastTheSecondMs = 150;
  StatusPanels panels(nullptr);
  const int msec = QTime::currentTime().msec();
  QEventLoop loop;
  QTimer::singleShot(1000 - msec + kPastTheSecondMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  const QTime now = QTime::currentTime();
  EXPECT_EQ(panels.TimeText(), now.toString(QStringLiteral("HH:mm:ss"))) << "at millisecond " << now.msec();
}

}  // namespace
}  // namespace stlprep
