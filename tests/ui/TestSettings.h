// Where the window's tests keep their settings: a folder of their own
// process, so that neither the user's settings nor a test process running
// beside them sees what a test remembers.
#pragma once

#include <QSettings>
#include <QStandardPaths>

#include "support/Shapes.h"

namespace stlprep::support {

inline void KeepSettingsApart() {
  QStandardPaths::setTestModeEnabled(true);
  const QString folder = QString::fromStdString(TempPath("settings"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace stlprep::support
