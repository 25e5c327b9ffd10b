// The check both the offscreen and the X screen tests make: with /proc
// remembered as the last folder of both kinds, as an earlier version could
// leave the settings, each system dialog comes up in the home folder and
// answers. A dialog that hangs is caught by the test's time limit.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <functional>

#include "ModalDialogs.h"
#include "ui/RememberedFolders.h"
#include "ui/SystemOpenDialog.h"
#include "ui/SystemSaveDialog.h"

namespace stlprep::support {

inline void ExpectEveryDialogAtHomeWithProcRemembered() {
  QSettings().setValue(OpenFolderKey(), QStringLiteral("/proc"));
  QSettings().setValue(SaveFolderKey(), QStringLiteral("/proc"));
  SystemSaveDialog save;
  const struct {
    const char* name;
    std::function<QString()> show;
  } kDialogs[] = {
      {"open", [] { return SystemOpenDialog().ChooseFile(nullptr); }},
      {"save a picture", [&save] { return save.ChoosePngFile(nullptr, QStringLiteral("t"), "top.png"); }},
      {"save all layers", [&save] { return save.ChooseFolder(nullptr, QStringLiteral("t")); }},
  };
  for (const auto& shown : kDialogs) {
    SCOPED_TRACE(shown.name);
    ShownDialog seen;
    AnswerTheDialogOnceShown(seen, QString());
    EXPECT_EQ(shown.show(), QString());
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(QFileInfo(seen.folder).canonicalFilePath(), QFileInfo(QDir::homePath()).canonicalFilePath());
  }
}

}  // namespace stlprep::support
