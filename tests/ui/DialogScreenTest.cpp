// The real file dialogs on a (virtual) X screen with /proc remembered as the
// last folder: each comes up somewhere usable and answers.
#include <gtest/gtest.h>

#include <QApplication>

#include "ProcRemembered.h"
#include "TestSettings.h"

namespace stlprep {
namespace {

TEST(DialogScreen, NoDialogHangsWithProcRemembered) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X screen, see the test's command";
  support::ExpectEveryDialogAtHomeWithProcRemembered();
}

}  // namespace
}  // namespace stlprep

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  stlprep::support::KeepSettingsApart();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
