// The window tests run in one QApplication on the offscreen platform, so they
// need no display, listing them at build time included.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestSettings.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  stlprep::support::KeepSettingsApart();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
